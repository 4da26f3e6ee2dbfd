#pragma once

#include <juce_core/juce_core.h>

struct libusb_context;

/** One libusb context, shared by the context object and by every device, handle and transfer made
    from it: the library's exit runs when the last of them lets go, never while one still needs it.
*/
class ZarvoUsbContext final : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ZarvoUsbContext>;

    /** Takes over a context made by libusb_init. */
    explicit ZarvoUsbContext (libusb_context* contextToOwn) noexcept  : context (contextToOwn) {}

    /** Exits the library context. */
    ~ZarvoUsbContext() override;

    /** The library context. */
    libusb_context* get() const noexcept  { return context; }

private:
    libusb_context* const context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoUsbContext)
};
