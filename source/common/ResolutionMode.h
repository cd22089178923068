#pragma once

namespace vantrel
{

/** The display resolution a user can pick in the bar's settings menu; the panel keeps the
    choice. Numbered as stored and compared: Auto 0 to High 3. */
enum class ResolutionMode
{
    Auto = 0,
    Low = 1,
    Medium = 2,
    High = 3
};

} // namespace vantrel
