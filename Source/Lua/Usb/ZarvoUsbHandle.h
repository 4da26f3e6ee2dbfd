#pragma once

#include "Lua/Usb/ZarvoUsbContext.h"

struct libusb_device_handle;
struct libusb_transfer;

/** One open device handle, shared by its handle object and by the transfers set up on it. A close
    asked for while transfers are in flight cancels them and closes the library handle once the last
    of them has completed, so the library never sees a transfer on a closed handle.
*/
class ZarvoUsbHandle final : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ZarvoUsbHandle>;

    /** Takes over an open handle of a device of the context. */
    ZarvoUsbHandle (libusb_device_handle* handleToOwn, ZarvoUsbContext::Ptr owningContext) noexcept;

    /** Closes the library handle if it is still open. */
    ~ZarvoUsbHandle() override;

    /** The library handle, or null once it has been closed. */
    libusb_device_handle* get() const noexcept  { return handle; }

    /** The context the handle belongs to. */
    ZarvoUsbContext& getContext() const noexcept  { return *context; }

    /** True once a close was asked for; no transfer may be submitted then. */
    bool isClosing() const noexcept  { return closeRequested; }

    /** Asks for the close: cancels the transfers in flight and closes when none is left. */
    void requestClose();

    /** Notes a transfer submitted on this handle. */
    void transferSubmitted (libusb_transfer* transfer);

    /** Notes a transfer's completion; may close the handle. */
    void transferCompleted (libusb_transfer* transfer);

    /** Runs a blocking library call on the open handle, keeping the handle open meanwhile even if
        a completion callback run inside the call asks for the close; returns the call's result.
        The call must not raise Lua errors. */
    template <typename Call>
    int callBlocking (Call&& call)
    {
        const Ptr keepAlive (this);
        ++blockingCalls;
        const auto result = call (handle);
        --blockingCalls;
        closeWhenIdle();
        return result;
    }

private:
    void closeWhenIdle();

    libusb_device_handle* handle;
    ZarvoUsbContext::Ptr context;
    juce::Array<libusb_transfer*> transfersInFlight;
    int blockingCalls = 0;
    bool closeRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoUsbHandle)
};
