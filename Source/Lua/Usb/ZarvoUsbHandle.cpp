/*
 * Delays libusb_close until no transfer or blocking call is pending, by having requestClose only
 * mark the handle and cancel its transfers, while each completion and each finished blocking call
 * tests again whether it can close.
 */
#include "Lua/Usb/ZarvoUsbHandle.h"

#include <libusb.h>

ZarvoUsbHandle::ZarvoUsbHandle (libusb_device_handle* handleToOwn, ZarvoUsbContext::Ptr owningContext) noexcept
    : handle (handleToOwn),
      context (std::move (owningContext))
{
}

ZarvoUsbHandle::~ZarvoUsbHandle()
{
    if (handle != nullptr)
        libusb_close (handle);
}

void ZarvoUsbHandle::requestClose()
{
    closeRequested = true;

    for (auto* transfer : transfersInFlight)
        libusb_cancel_transfer (transfer);

    closeWhenIdle();
}

void ZarvoUsbHandle::transferSubmitted (libusb_transfer* transfer)
{
    transfersInFlight.addIfNotAlreadyThere (transfer);
}

void ZarvoUsbHandle::transferCompleted (libusb_transfer* transfer)
{
    transfersInFlight.removeFirstMatchingValue (transfer);
    closeWhenIdle();
}

void ZarvoUsbHandle::closeWhenIdle()
{
    // The exchange clears the member before closing, so neither a later test nor the destructor
    // closes the handle again.
    if (closeRequested && blockingCalls == 0 && transfersInFlight.isEmpty() && handle != nullptr)
        libusb_close (std::exchange (handle, nullptr));
}
