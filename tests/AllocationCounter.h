#pragma once

#include <atomic>

namespace vantrel::test
{

/** Counts heap allocations made on the current thread while it is alive. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();
    int count() const;
};

} // namespace vantrel::test
