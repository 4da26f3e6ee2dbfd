/*
 * Gives Lua scripts USB transfers, asynchronous ones as objects and blocking ones as plain
 * functions. A script allocates a transfer, sets its handle, buffer and callback as fields and
 * submits it; event handling later makes libusb call complete, which passes the outcome to the
 * script's callback. The Lua object and the library share one counted record, so freeing an object
 * in flight only requests cancellation, and the memory goes after the completion. From submission
 * to completion a registry reference also keeps the Lua object from being collected. Blocking
 * calls move their data through temporary Lua userdata and return the result directly.
 */
#include "Lua/Usb/ZarvoUsbTransfers.h"
#include "Lua/Usb/ZarvoUsbContexts.h"
#include "Lua/Usb/ZarvoUsbDevices.h"
#include "Foundation/ZarvoRecursiveLock.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#if defined (_WIN32)
 #include <winsock2.h>
#else
 #include <poll.h>
#endif

namespace
{
using Objects = ZarvoUsbObjects;

// The flags with which the library would release the buffer or the transfer itself; the transfer
// object owns both, so they never reach the library.
constexpr uint8_t libraryReleaseFlags = LIBUSB_TRANSFER_FREE_BUFFER | LIBUSB_TRANSFER_FREE_TRANSFER;

// How long closing a Lua state waits for a cancelled transfer to come back.
constexpr juce::uint32 cancelWaitMs = 2000;

/** One library transfer with its buffer and the handle it is set up on. While in flight the library
    holds one reference, so the transfer, its buffer and its handle outlive its object until the
    completion comes back.
*/
class TransferRecord final : public juce::ReferenceCountedObject,
                             private ZarvoUsbSession::Pending
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TransferRecord>;

    TransferRecord (libusb_transfer* transferToOwn, ZarvoUsbSession& owningSession)
        : transfer (transferToOwn),
          session (&owningSession)
    {
        transfer->callback = complete;
        // The static complete finds its record only through this pointer, so it must stay set as
        // long as the transfer exists.
        transfer->user_data = this;
    }

    ~TransferRecord() override
    {
        // The handle may be gone already; the library must not look at it while freeing.
        transfer->dev_handle = nullptr;
        libusb_free_transfer (transfer);
    }

    static void complete (libusb_transfer* completed);

    /** Notes a successful submission: the library now holds the transfer. */
    void submitted()
    {
        inFlight = true;
        // This count is the library's own reference. complete takes it back, so every successful
        // submission has to pass here exactly once.
        incReferenceCount();
        handle->transferSubmitted (transfer);
        session->addPending (this);
    }

    /** Cancels a transfer in flight and waits until the library hands it back. */
    void abandon() override;

    libusb_transfer* const transfer;
    // Counted, so that a completion arriving after the Lua state has gone can still ask the
    // session whether it is closing.
    const ZarvoUsbSession::Ptr session;
    // Null until a script sets dev_handle; submit refuses the transfer until then.
    ZarvoUsbHandle::Ptr handle;
    // The library transfer points into this block, so it must not be replaced while the transfer
    // is in flight.
    juce::HeapBlock<unsigned char> buffer;
    // The Lua thread with the callback at stack index 1 and the transfer object at index 2. This
    // plain pointer does not keep it alive; the object's reference table does.
    lua_State* carrier = nullptr;
    // Registry reference to the Lua object, held from submission to completion; LUA_NOREF when
    // there is none.
    int objectReference = LUA_NOREF;
    bool inFlight = false;
    // True only while the callback runs. submit then leaves the registry reference to complete,
    // and setCallback keeps the old thread alive.
    bool delivering = false;
    // Set once the object is freed or abandoned; a later completion then skips the callback.
    bool released = false;

private:
    void deliver();

    JUCE_DECLARE_NON_COPYABLE (TransferRecord)
};

// Takes the transfer back from the library and runs the script's callback if that is still
// allowed. The local reference must come first: the library's count may be the last one, and
// dropping it would delete the record in the middle of this function.
void TransferRecord::complete (libusb_transfer* completed)
{
    const Ptr record (static_cast<TransferRecord*> (completed->user_data));
    // Cleared before the callback runs, so that the callback may replace the buffer or submit the
    // transfer again.
    record->inFlight = false;
    record->decReferenceCount();
    record->handle->transferCompleted (completed);

    auto& session = *record->session;
    session.removePending (record.get());

    // The registry is not touched any more from here on, not even to drop the object's reference,
    // because the Lua state may be going or gone.
    if (session.isClosing())
        return;

    // Nothing below raises a Lua error (the callback runs protected), so the lock is always left.
    auto* lock = session.getCallbackLock();

    if (lock != nullptr)
        lock->enter();

    if (! record->released && record->carrier != nullptr)
        record->deliver();

    // If the callback submitted the transfer again, inFlight is true once more and the reference
    // stays for the next completion.
    if (! record->inFlight && record->objectReference != LUA_NOREF)
    {
        luaL_unref (session.getLuaThread(), LUA_REGISTRYINDEX, record->objectReference);
        record->objectReference = LUA_NOREF;
    }

    if (lock != nullptr)
        lock->exit();
}

// Calls the callback with the transfer object and either the received bytes (IN endpoint) or the
// number of bytes sent (OUT endpoint).
void TransferRecord::deliver()
{
    auto* thread = carrier;

    // A script that resumed its carrier thread has emptied it; nothing can be called then.
    if (lua_status (thread) != 0 || lua_gettop (thread) != 2 || ! lua_isfunction (thread, 1))
        return;

    // The call consumes the function and its arguments, so copies are pushed and the two original
    // slots remain for the next completion.
    lua_pushvalue (thread, 1);
    lua_pushvalue (thread, 2);

    // Keeps the copy inside the buffer: with a length of 64, an actual_length of 70 gives 64 and
    // one of -1 gives 0.
    const auto length = juce::jlimit (0, transfer->length, transfer->actual_length);

    if ((transfer->endpoint & LIBUSB_ENDPOINT_IN) != 0)
        lua_pushlstring (thread, reinterpret_cast<const char*> (transfer->buffer), static_cast<size_t> (length));
    else
        lua_pushinteger (thread, transfer->actual_length);

    delivering = true;
    session->enterCallback();
    const auto result = lua_pcall (thread, 2, 0, 0);
    session->exitCallback();
    delivering = false;

    // The caller is libusb, which cannot receive a Lua error, so the message is printed. Popping
    // it brings the carrier back to two slots, without which the next delivery would be skipped.
    if (result != 0)
    {
        const auto* message = lua_tostring (thread, -1);
        std::fprintf (stderr, "%s\n", message != nullptr ? message : "(error object is not a string)");
        lua_pop (thread, 1);
    }
}

ZarvoUsbObject& checkTransferObject (lua_State* state)
{
    return Objects::checkObject (state, 1, ZarvoUsbTransfers::transferType);
}

// The cast holds because allocTransfer gives every live transfer object a TransferRecord as its
// keeper.
TransferRecord& checkTransfer (lua_State* state)
{
    return *static_cast<TransferRecord*> (checkTransferObject (state).keeper);
}

TransferRecord& toTransfer (lua_State* state)
{
    // Called only for its check: it raises for a wrong or released object, so the block read below
    // has a keeper.
    Objects::to (state, 1, ZarvoUsbTransfers::transferType);
    return *static_cast<TransferRecord*> (static_cast<ZarvoUsbObject*> (lua_touserdata (state, 1))->keeper);
}

// Raises a Lua error, which may jump past C++ destructors. Setters therefore call it before they
// allocate memory or change the record.
void refuseInFlight (lua_State* state, const TransferRecord& record, const char* field)
{
    if (record.inFlight)
    {
        lua_pushfstring (state, "cannot change field %s of a transfer in flight", field);
        lua_error (state);
    }
}

// Only requests the cancellation and does not wait. The library's reference keeps the record until
// complete runs, and the released flag stops that completion from calling the script. An idle
// transfer needs nothing here, since its memory goes with the last reference.
void releaseTransfer (ZarvoUsbObject& block)
{
    auto& record = *static_cast<TransferRecord*> (block.keeper);

    if (record.inFlight)
    {
        record.released = true;
        libusb_cancel_transfer (record.transfer);
    }
}

// Cancelling is only a request, so this handles events until complete clears inFlight or the
// deadline passes. The session is marked closing first, because the loop may also deliver
// completions of other transfers, and none of them may run Lua now.
void TransferRecord::abandon()
{
    session->markClosing();
    released = true;

    if (! inFlight)
        return;

    libusb_cancel_transfer (transfer);

    // complete gives up the library's reference, which may be the last one, so the record and the
    // context are both held until the loop is done.
    const Ptr keepAlive (this);
    const ZarvoUsbContext::Ptr context (&handle->getContext());
    const auto deadline = juce::Time::getMillisecondCounter() + cancelWaitMs;

    while (inFlight && juce::Time::getMillisecondCounter() < deadline)
    {
        // Each round waits for at most about 100 ms (100000 microseconds), so the 2000 ms deadline
        // is checked regularly.
        timeval wait { 0, 100000 };
        libusb_handle_events_timeout (context->get(), &wait);
    }

    // A transfer that never comes back keeps its buffer, handle and context for good.
    if (inFlight)
        std::fprintf (stderr, "usb: a cancelled transfer did not complete; it is left to the library\n");
}

// A transfer object is only collected while in flight when the whole Lua state closes (otherwise the
// registry holds it): then it is abandoned before its object goes.
int collectTransfer (lua_State* state)
{
    auto& block = *static_cast<ZarvoUsbObject*> (lua_touserdata (state, 1));

    // The keeper is null after an explicit free or a failed allocation; there is nothing to wait
    // for then.
    if (auto* record = static_cast<TransferRecord*> (block.keeper); record != nullptr && record->inFlight)
        record->abandon();

    Objects::releaseBlock (block, ZarvoUsbTransfers::transferType);
    return 0;
}

// Hands the transfer to the library. A missing handle, a closing handle and a transfer already in
// flight are reported as return values, not raised as Lua errors.
int submit (lua_State* state)
{
    auto& record = checkTransfer (state);

    if (record.handle == nullptr)
        return Objects::pushFailure (state, LIBUSB_ERROR_INVALID_PARAM);

    if (record.handle->isClosing() || record.handle->get() == nullptr)
        return Objects::pushFailure (state, LIBUSB_ERROR_NO_DEVICE);

    if (record.inFlight)
        return Objects::pushFailure (state, LIBUSB_ERROR_BUSY);

    // Taken before the submission because luaL_ref can raise a memory error, which must not happen
    // once the library holds the transfer. A submission from inside the callback finds the earlier
    // reference and reuses it.
    if (record.objectReference == LUA_NOREF)
    {
        lua_pushvalue (state, 1);
        record.objectReference = luaL_ref (state, LUA_REGISTRYINDEX);
    }

    record.transfer->flags &= static_cast<uint8_t> (~libraryReleaseFlags);

    if (const auto result = libusb_submit_transfer (record.transfer); result < 0)
    {
        // During a callback the reference is left alone: complete drops it after the callback
        // returns, as the transfer is not in flight.
        if (! record.delivering)
        {
            luaL_unref (state, LUA_REGISTRYINDEX, record.objectReference);
            record.objectReference = LUA_NOREF;
        }

        return Objects::pushFailure (state, result);
    }

    record.submitted();
    lua_pushboolean (state, 1);
    return 1;
}

int cancel (lua_State* state)
{
    // Success means that the request was accepted. The transfer stays in flight until event
    // handling delivers its completion.
    return Objects::pushResult (state, libusb_cancel_transfer (checkTransfer (state).transfer));
}

int freeTransfer (lua_State* state)
{
    return Objects::releaseNow (state, 1, ZarvoUsbTransfers::transferType);
}

// Fields --------------------------------------------------------------------------------------

int getReference (lua_State* state, const char* key)
{
    toTransfer (state);
    Objects::pushReferences (state, 1);
    lua_getfield (state, -1, key);
    return 1;
}

int getDevHandle (lua_State* state)  { return getReference (state, "dev_handle"); }
int getCallback (lua_State* state)   { return getReference (state, "callback"); }

// The handle is kept twice: the reference table holds the Lua object, which the getter returns,
// and the record holds a counted reference that lasts even if the transfer object is freed in
// flight. The checks that raise come first, so an error leaves the field unchanged.
int setDevHandle (lua_State* state)
{
    auto& record = toTransfer (state);

    if (! Objects::test (state, 2, ZarvoUsbDevices::handleType))
        Objects::fieldTypeError (state, "dev_handle", "device_handle", 2);

    auto& handle = ZarvoUsbDevices::checkHandle (state, 2);
    refuseInFlight (state, record, "dev_handle");
    lua_pushvalue (state, 2);
    Objects::setReference (state, 1, "dev_handle");
    record.handle = &handle;
    record.transfer->dev_handle = handle.get();
    return 0;
}

template <typename Value, Value libusb_transfer::*member>
int getNumber (lua_State* state)
{
    lua_pushinteger (state, static_cast<lua_Integer> (toTransfer (state).transfer->*member));
    return 1;
}

// One setter serves several fields, so the name for the error text comes from argument 3. The
// value is cut to the width of the field: 385 written to the 8-bit endpoint is stored as 129.
template <typename Value, Value libusb_transfer::*member>
int setNumber (lua_State* state)
{
    auto& record = toTransfer (state);
    const auto* name = lua_tostring (state, 3);
    const auto value = Objects::checkFieldNumber (state, name != nullptr ? name : "?");
    record.transfer->*member = static_cast<Value> (value);
    return 0;
}

int setFlags (lua_State* state)
{
    auto& record = toTransfer (state);
    const auto value = static_cast<uint8_t> (Objects::checkFieldNumber (state, "flags"));
    // A script that writes 7 gets 1 stored, because the two release bits (2 and 4) are masked out.
    record.transfer->flags = static_cast<uint8_t> (value & ~libraryReleaseFlags);
    return 0;
}

int setStatus (lua_State* state)
{
    auto& record = toTransfer (state);
    const auto value = static_cast<int32_t> (Objects::checkFieldNumber (state, "status"));

    // Any 32-bit value may be stored, also one that names no status.
    static_assert (sizeof (record.transfer->status) == sizeof (value));
    std::memcpy (&record.transfer->status, &value, sizeof (value));
    return 0;
}

// Copies the raw bits instead of reading the enum, since setStatus may have stored a value that
// the enum does not define.
int getStatus (lua_State* state)
{
    int32_t value = 0;
    std::memcpy (&value, &toTransfer (state).transfer->status, sizeof (value));
    lua_pushinteger (state, value);
    return 1;
}

// Puts the function and the transfer object on the stack of a new thread, the layout that deliver
// checks for. The reference table stores that thread, so reading the field gives a thread and not
// the function.
int setCallback (lua_State* state)
{
    auto& record = toTransfer (state);

    if (lua_type (state, 2) != LUA_TFUNCTION)
        Objects::fieldTypeError (state, "callback", "function", 2);

    // A callback replaced from inside itself still runs on the old thread: keep that one alive.
    Objects::pushReferences (state, 1);
    lua_getfield (state, -1, "callback");
    lua_setfield (state, -2, "running_callback");
    lua_pop (state, 1);

    // Outside a delivery nothing runs on the old thread, so the slot is cleared and the thread can
    // be collected.
    if (! record.delivering)
    {
        lua_pushnil (state);
        Objects::setReference (state, 1, "running_callback");
    }

    auto* thread = lua_newthread (state);
    lua_pushvalue (state, 2);
    lua_pushvalue (state, 1);
    lua_xmove (state, thread, 2);
    Objects::setReference (state, 1, "callback");
    record.carrier = thread;
    return 0;
}

// Returns a copy of the whole buffer at its set length, not just the bytes transferred; nil until
// a buffer has been set.
int getBuffer (lua_State* state)
{
    const auto& record = toTransfer (state);

    if (record.buffer == nullptr)
        lua_pushnil (state);
    else
        lua_pushlstring (state, reinterpret_cast<const char*> (record.buffer.get()), static_cast<size_t> (record.transfer->length));

    return 1;
}

// A string is copied in as the data to send, while a number makes a zero-filled buffer of that
// size. The exact Lua type decides: 64 gives 64 bytes, but the string "64" gives two.
int setBuffer (lua_State* state)
{
    auto& record = toTransfer (state);
    size_t size = 0;
    const char* bytes = nullptr;

    if (lua_type (state, 2) == LUA_TSTRING)
    {
        bytes = lua_tolstring (state, 2, &size);
    }
    else if (lua_type (state, 2) == LUA_TNUMBER)
    {
        const auto requested = Objects::truncate (lua_tonumber (state, 2));

        if (requested < 0 || requested > std::numeric_limits<int>::max())
            Objects::raise (state, "invalid value for field buffer (size out of range)");

        size = static_cast<size_t> (requested);
    }
    else
    {
        Objects::fieldTypeError (state, "buffer", "string or number", 2);
    }

    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        Objects::raise (state, "invalid value for field buffer (size out of range)");

    // Checked ahead of the allocation, as the library may still be using the current block.
    refuseInFlight (state, record, "buffer");

    juce::HeapBlock<unsigned char> newBuffer;

    // At least one byte is allocated, so that size 0 still gives a non-null pointer and getBuffer
    // returns an empty string instead of nil.
    newBuffer.allocate (juce::jmax<size_t> (1, size), true);

    if (newBuffer == nullptr)
        Objects::raise (state, "not enough memory");

    if (bytes != nullptr)
        std::memcpy (newBuffer.get(), bytes, size);

    // The old block moves into the local variable and is freed on return, so the library's pointer
    // and length must be updated right here.
    record.buffer.swapWith (newBuffer);
    record.transfer->buffer = record.buffer.get();
    record.transfer->length = static_cast<int> (size);
    return 0;
}

const ZarvoUsbObjects::Field transferFields[] = {
    { "dev_handle", getDevHandle, setDevHandle },
    { "flags", getNumber<uint8_t, &libusb_transfer::flags>, setFlags },
    { "endpoint", getNumber<unsigned char, &libusb_transfer::endpoint>, setNumber<unsigned char, &libusb_transfer::endpoint> },
    { "type", getNumber<unsigned char, &libusb_transfer::type>, setNumber<unsigned char, &libusb_transfer::type> },
    { "timeout", getNumber<unsigned int, &libusb_transfer::timeout>, setNumber<unsigned int, &libusb_transfer::timeout> },
    { "status", getStatus, setStatus },
    { "actual_length", getNumber<int, &libusb_transfer::actual_length>, setNumber<int, &libusb_transfer::actual_length> },
    { "callback", getCallback, setCallback },
    { "buffer", getBuffer, setBuffer },
    { nullptr, nullptr, nullptr }
};

const luaL_Reg transferMethods[] = {
    { "submit", submit },
    { "cancel", cancel },
    { "free", freeTransfer },
    { nullptr, nullptr }
};

// Synchronous transfers ----------------------------------------------------------------------

unsigned int optTimeout (lua_State* state, int argument)
{
    return static_cast<unsigned int> (Objects::optInteger (state, argument, 0));
}

using EndpointTransfer = int (*) (libusb_device_handle*, unsigned char, unsigned char*, int, int*, unsigned int);

// Shared body of the bulk and interrupt functions. The direction bit of the endpoint decides
// whether argument 3 is a length to receive or a string to send.
int endpointTransfer (lua_State* state, EndpointTransfer call)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    const auto endpoint = static_cast<unsigned char> (Objects::checkInteger (state, 2));
    const auto isIn = (endpoint & LIBUSB_ENDPOINT_IN) != 0;
    // Read before the buffer is created: lua_newuserdata pushes onto the stack, and with only
    // three arguments the buffer would land at index 4 and be taken for the timeout.
    const auto timeout = optTimeout (state, 4);
    int length = 0;
    unsigned char* buffer = nullptr;

    if (isIn)
    {
        length = Objects::checkLength (state, 3);
        // Memory owned by Lua is reclaimed by the collector even if a later call raises an error.
        buffer = static_cast<unsigned char*> (lua_newuserdata (state, static_cast<size_t> (juce::jmax (1, length))));
    }
    else
    {
        size_t size = 0;
        const auto* data = luaL_checklstring (state, 3, &size);
        luaL_argcheck (state, size <= static_cast<size_t> (std::numeric_limits<int>::max()), 3, "data too long");
        length = static_cast<int> (size);
        buffer = static_cast<unsigned char*> (lua_newuserdata (state, juce::jmax<size_t> (1, size)));
        std::memcpy (buffer, data, size);
    }

    int transferred = 0;
    const auto result = ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) { return call (h, endpoint, buffer, length, &transferred, timeout); });

    if (result < 0 && result != LIBUSB_ERROR_TIMEOUT)
        return Objects::pushFailure (state, result);

    transferred = juce::jlimit (0, length, transferred);

    if (isIn)
        lua_pushlstring (state, reinterpret_cast<const char*> (buffer), static_cast<size_t> (transferred));
    else
        lua_pushinteger (state, transferred);

    // A timeout may come after part of the data has moved, so that part is returned ahead of the
    // error name and code. If 64 of 512 bytes arrived, the script gets a 64-byte string and then
    // the two error values.
    if (result == LIBUSB_ERROR_TIMEOUT)
    {
        lua_pushstring (state, libusb_error_name (result));
        lua_pushinteger (state, result);
        return 3;
    }

    return 1;
}

// Event handling -----------------------------------------------------------------------------

// Runs an event-handling call on the context argument, keeping the context alive through it (a
// callback may exit the context object); refused inside a completion callback.
template <typename Call>
int handleEvents (lua_State* state, Call&& call)
{
    auto* context = ZarvoUsbContexts::check (state);

    if (context == nullptr)
        return Objects::pushFailure (state, LIBUSB_ERROR_INVALID_PARAM);

    if (ZarvoUsbSession::get (state).isInCallback())
        return Objects::pushFailure (state, LIBUSB_ERROR_BUSY);

    const ZarvoUsbContext::Ptr keepAlive (context);
    const auto result = call (context->get());
    return Objects::pushResult (state, result);
}

int handleEventsNow (lua_State* state)
{
    return handleEvents (state, [] (auto* context) { return libusb_handle_events (context); });
}

// Splits the seconds into whole seconds and microseconds: 1.25 becomes 1 and 250000. Rounding down
// keeps the microseconds from being negative, so -0.5 becomes -1 and 500000.
int handleEventsTimeout (lua_State* state)
{
    const auto seconds = luaL_checknumber (state, 2);
    const auto whole = std::floor (seconds);
    timeval wait {};
    wait.tv_sec = static_cast<int32_t> (static_cast<uint32_t> (Objects::truncate (whole)));
    wait.tv_usec = static_cast<decltype (wait.tv_usec)> (Objects::truncate (std::floor ((seconds - whole) * 1000000.0)));
    return handleEvents (state, [&] (auto* context) { return libusb_handle_events_timeout (context, &wait); });
}

// The script's userdata serves as the completion flag, and its first int is handed to libusb. It
// stays on the stack as argument 2, so its memory remains valid during the call.
int handleEventsCompleted (lua_State* state)
{
    luaL_checktype (state, 2, LUA_TUSERDATA);
    luaL_argcheck (state, lua_objlen (state, 2) >= sizeof (int), 2, "userdata too small for a completion flag");
    auto* completed = static_cast<int*> (lua_touserdata (state, 2));
    return handleEvents (state, [&] (auto* context) { return libusb_handle_events_completed (context, completed); });
}

struct PollEvent
{
    short flag;
    const char* name;
};

const PollEvent pollEvents[] = { { POLLIN, "POLLIN" }, { POLLPRI, "POLLPRI" }, { POLLOUT, "POLLOUT" },
                                 { POLLERR, "POLLERR" }, { POLLHUP, "POLLHUP" }, { POLLNVAL, "POLLNVAL" } };

// Returns a table keyed by descriptor, each entry a set of event names: descriptor 7 waiting for
// input and output gives [7] = { POLLIN = true, POLLOUT = true }. The keys are no sequence, so
// scripts have to walk it with pairs.
int getPollfds (lua_State* state)
{
    auto* context = ZarvoUsbContexts::check (state);

    if (context == nullptr)
        return Objects::pushFailure (state, LIBUSB_ERROR_INVALID_PARAM);

    const auto** list = libusb_get_pollfds (context->get());

    if (list == nullptr)
    {
        lua_pushnil (state);
        return 1;
    }

    std::vector<libusb_pollfd> descriptors;

    for (auto** entry = list; *entry != nullptr; ++entry)
        descriptors.push_back (**entry);

    // Freed before any table is built, because a Lua memory error would otherwise leak the
    // library's list.
    libusb_free_pollfds (list);
    lua_newtable (state);

    for (const auto& descriptor : descriptors)
    {
        if (descriptor.events == 0)
            continue;

        lua_newtable (state);

        for (const auto& event : pollEvents)
        {
            if ((descriptor.events & event.flag) != 0)
            {
                lua_pushboolean (state, 1);
                lua_setfield (state, -2, event.name);
            }
        }

        lua_rawseti (state, -2, descriptor.fd);
    }

    return 1;
}

int pollfdsHandleTimeouts (lua_State* state)
{
    auto* context = ZarvoUsbContexts::check (state);
    // A null context gives false here instead of the error values that get_pollfds returns.
    lua_pushboolean (state, context != nullptr && libusb_pollfds_handle_timeouts (context->get()) != 0);
    return 1;
}
} // namespace

// The reference table is always made, since the dev_handle and callback setters store into it.
const ZarvoUsbObjects::Type ZarvoUsbTransfers::transferType { "struct libusb_transfer", "transfer", true, releaseTransfer };

const luaL_Reg ZarvoUsbTransfers::eventFunctions[] = {
    { "handle_events", handleEventsNow },
    { "handle_events_timeout", handleEventsTimeout },
    { "handle_events_completed", handleEventsCompleted },
    { "get_pollfds", getPollfds },
    { "pollfds_handle_timeouts", pollfdsHandleTimeouts },
    { nullptr, nullptr }
};

void ZarvoUsbTransfers::registerType (lua_State* state)
{
    ZarvoUsbObjects::registerType (state, transferType, transferMethods, transferFields);

    // Replaces the shared __gc with one that first abandons a transfer in flight, so this must
    // follow the general registration. The module table at index 1 is again the upvalue.
    luaL_getmetatable (state, transferType.registryName);
    lua_pushvalue (state, 1);
    lua_pushcclosure (state, collectTransfer, 1);
    lua_setfield (state, -2, "__gc");
    lua_pop (state, 1);
}

// The Lua object is made first with a null pointer, so an error while creating it cannot leak a
// library transfer. If libusb then fails to allocate, the unused object is left to the collector
// and the script gets nil and a message.
int ZarvoUsbTransfers::allocTransfer (lua_State* state)
{
    // The count wraps to 32 bits before the check: 4294967297 becomes 1, and 2147483648 becomes
    // negative and is refused.
    const auto packets = static_cast<int32_t> (static_cast<uint32_t> (Objects::optInteger (state, 1, 0)));
    luaL_argcheck (state, packets >= 0, 1, "number of packets must not be negative");

    auto& block = Objects::push (state, transferType, nullptr, 0);
    auto* transfer = libusb_alloc_transfer (packets);

    if (transfer == nullptr)
    {
        lua_pushnil (state);
        lua_pushliteral (state, "allocation error");
        return 2;
    }

    block.pointer = transfer;
    block.keeper = new TransferRecord (transfer, ZarvoUsbSession::get (state));
    block.keeper->incReferenceCount();
    return 1;
}

// The top bit of the request type gives the direction: argument 6 is the length to read for IN and
// the string to send for OUT.
int ZarvoUsbTransfers::controlTransfer (lua_State* state)
{
    auto& handle = ZarvoUsbDevices::checkHandle (state, 1);
    const auto requestType = static_cast<uint8_t> (Objects::checkInteger (state, 2));
    const auto request = static_cast<uint8_t> (Objects::checkInteger (state, 3));
    const auto value = static_cast<uint16_t> (Objects::checkInteger (state, 4));
    const auto index = static_cast<uint16_t> (Objects::checkInteger (state, 5));
    const auto isIn = (requestType & LIBUSB_ENDPOINT_IN) != 0;
    // As in endpointTransfer, the optional timeout is read before the buffer is pushed, which
    // could otherwise take its index.
    const auto timeout = optTimeout (state, 7);
    uint16_t length = 0;
    unsigned char* buffer = nullptr;

    if (isIn)
    {
        luaL_checktype (state, 6, LUA_TNUMBER);
        // The length field of a control request has 16 bits, so a larger number wraps: 65536 asks
        // for 0 bytes. Data to send is refused instead when it is too long.
        length = static_cast<uint16_t> (Objects::truncate (lua_tonumber (state, 6)));
        buffer = static_cast<unsigned char*> (lua_newuserdata (state, juce::jmax<size_t> (1, length)));
    }
    else
    {
        luaL_checktype (state, 6, LUA_TSTRING);
        size_t size = 0;
        const auto* data = lua_tolstring (state, 6, &size);
        luaL_argcheck (state, size <= 0xffff, 6, "data longer than 65535 bytes");
        length = static_cast<uint16_t> (size);
        buffer = static_cast<unsigned char*> (lua_newuserdata (state, juce::jmax<size_t> (1, size)));
        std::memcpy (buffer, data, size);
    }

    const auto result = ZarvoUsbDevices::callBlocking (state, handle, [&] (auto* h) {
        return libusb_control_transfer (h, requestType, request, value, index, buffer, length, timeout);
    });

    if (result < 0)
        return Objects::pushFailure (state, result);

    // A result that is not negative is the number of bytes moved, so a short answer gives a
    // shorter string than was asked for.
    if (isIn)
        lua_pushlstring (state, reinterpret_cast<const char*> (buffer), static_cast<size_t> (juce::jmin<int> (result, length)));
    else
        lua_pushinteger (state, result);

    return 1;
}

int ZarvoUsbTransfers::bulkTransfer (lua_State* state)
{
    return endpointTransfer (state, libusb_bulk_transfer);
}

int ZarvoUsbTransfers::interruptTransfer (lua_State* state)
{
    return endpointTransfer (state, libusb_interrupt_transfer);
}
