/*
 * Ends the libusb context when its last counted reference goes.
 */
#include "Lua/Usb/ZarvoUsbContext.h"

#include <libusb.h>

ZarvoUsbContext::~ZarvoUsbContext()
{
    libusb_exit (context);
}
