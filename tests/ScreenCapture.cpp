/*
 * Reads an area of the screen back from the X server's root window into an RGB image, one pixel at
 * a time through Xlib. It returns an invalid image when the display cannot be opened, the area is
 * empty or the server hands back no pixels.
 */
#include "ScreenCapture.h"

// Xlib's macros (None, Bool, Status…) collide with the framework's names, so it is included
// here alone, after the framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vantrel::test
{

juce::Image captureScreen (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr || area.isEmpty())
        return {};

    // Waits until the server has handled every request sent on this connection before reading.
    XSync (display, False);
    auto* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                              (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    juce::Image image;

    if (pixels != nullptr)
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (pixels, x, y);
                // Each channel is masked out of the pixel value and shifted down by 16, 8 or 0
                // bits into a byte.
                out.setPixelColour (x, y,
                                    juce::Colour ((juce::uint8) ((p & pixels->red_mask) >> 16),
                                                  (juce::uint8) ((p & pixels->green_mask) >> 8), (juce::uint8) (p & pixels->blue_mask)));
            }
        }

        XDestroyImage (pixels);
    }

    XCloseDisplay (display);
    return image;
}

} // namespace vantrel::test
