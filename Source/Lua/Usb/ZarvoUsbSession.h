#pragma once

#include "Lua/Usb/ZarvoUsbContext.h"

#include <atomic>

class ZarvoRecursiveLock;
struct lua_State;

/** What the "usb" module keeps per Lua state: the state's own default context (so that one panel's
    scripts can neither exit nor receive the completions of another panel's default context), the
    lock that Lua code run from event handling takes, and whether the state is closing, after which
    no completion runs Lua any more.
    The session lives in the state's registry and is shared by the state's transfers, so it outlives
    the state for as long as one of them is still in flight.
*/
class ZarvoUsbSession final : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ZarvoUsbSession>;

    /** Work in flight that has to be finished before the state's memory goes (a transfer). */
    class Pending
    {
    public:
        virtual ~Pending() = default;

        /** Cancels the work and waits for the library to hand it back, running no Lua. */
        virtual void abandon() = 0;
    };

    /** The state's session, made and stored in its registry on first use. */
    static ZarvoUsbSession& get (lua_State* state);

    /** A thread of the state that lives as long as the state, for registry work done outside any
        Lua call (from a completion). */
    lua_State* getLuaThread() const noexcept  { return luaThread; }

    /** Notes work in flight; it must be removed once the library has handed it back. */
    void addPending (Pending* work)     { pending.addIfNotAlreadyThere (work); }

    /** Notes that the work is no longer in flight. */
    void removePending (Pending* work)  { pending.removeFirstMatchingValue (work); }

    /** The lock held while a completion callback runs Lua; null for none. The lock must outlive
        every event-handling call made in the state. */
    void setCallbackLock (ZarvoRecursiveLock* lockToUse) noexcept  { callbackLock = lockToUse; }

    /** The lock for completion callbacks, or null. */
    ZarvoRecursiveLock* getCallbackLock() const noexcept  { return callbackLock; }

    /** Notes that the Lua state is being closed; from now on completions never run Lua. */
    void markClosing() noexcept  { closing = true; }

    /** True once the Lua state is being closed. */
    bool isClosing() const noexcept  { return closing; }

    /** Marks the start and end of a completion callback's Lua call. */
    void enterCallback() noexcept  { ++callbackDepth; }
    void exitCallback() noexcept   { --callbackDepth; }

    /** True while a completion callback runs: blocking calls and event handling, which libusb
        does not allow from inside its own event handling, are refused then. */
    bool isInCallback() const noexcept  { return callbackDepth > 0; }

    /** The default context, or null while it is not initialised. */
    ZarvoUsbContext* getDefaultContext() const noexcept  { return defaultContext.get(); }

    /** Initialises the default context, or counts one more user of it; returns libusb's code. */
    int initialiseDefaultContext();

    /** Counts one user less of the default context; the last one exits it. */
    void exitDefaultContext();

private:
    ZarvoUsbSession() = default;

    static int collect (lua_State* state);

    ZarvoRecursiveLock* callbackLock = nullptr;
    lua_State* luaThread = nullptr;
    juce::Array<Pending*> pending;
    std::atomic<bool> closing { false };
    ZarvoUsbContext::Ptr defaultContext;
    int defaultContextUsers = 0;
    int callbackDepth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarvoUsbSession)
};
