/*
 * Drives the Lua "usb" module against a libusb double: Lua snippets open a handle and submit
 * transfers, the double answers from replies queued per endpoint, and the checks compare Lua
 * results with what the double recorded. A completion reaches its Lua callback only while some
 * call handles events, so the tests queue a reply first and then handle events. Fixture tests
 * share one Lua state per test, with the open handle in the global h. After the state is closed,
 * the double's counters must all be zero.
 */
#include "LibusbDouble.h"
#include "Lua/Usb/UsbTestState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
// Lives outside any Lua state, so it can still be read after a state has closed; atomic because
// the stress test counts from several threads.
std::atomic<int> callbacksFromC { 0 };

// note_callback (): counts a callback without touching Lua state (it survives the state).
int noteCallback (lua_State*)
{
    ++callbacksFromC;
    return 0;
}

// lock_held_elsewhere (): true when another thread cannot take the state's callback lock now.
int lockHeldElsewhere (lua_State* state)
{
    // The lock comes in as a light userdata upvalue, bound in addTestFunctions ().
    auto* lock = static_cast<ZarvoRecursiveLock*> (lua_touserdata (state, lua_upvalueindex (1)));
    bool taken = false;
    // The lock is recursive, so a try on the calling thread would succeed even while that thread
    // holds it. Only a second thread can tell whether it is held.
    std::thread other ([&] {
        taken = lock->tryEnter();

        // Released on the thread that took it, since a recursive lock belongs to its owning
        // thread.
        if (taken)
            lock->exit();
    });
    // Joining first orders the write of taken before the read below, so a plain bool is enough.
    other.join();
    lua_pushboolean (state, ! taken);
    return 1;
}

void addTestFunctions (ZarvoTest::UsbTestState& lua)
{
    lua_pushcfunction (lua.state, noteCallback);
    lua_setglobal (lua.state, "note_callback");
    // Lua gets a bare pointer and no ownership: lock_held_elsewhere must not be called once the
    // lock is deleted.
    lua_pushlightuserdata (lua.state, lua.lock.get());
    lua_pushcclosure (lua.state, lockHeldElsewhere, 1);
    lua_setglobal (lua.state, "lock_held_elsewhere");
}

// Only meaningful after every state has closed, since an open state still holds its context and
// handles.
void expectNothingLeft()
{
    const auto counters = LibusbDouble::getCounters();
    EXPECT_EQ (0, counters.violations);
    EXPECT_EQ (0, counters.transfers);
    EXPECT_EQ (0, counters.inFlight);
    EXPECT_EQ (0, counters.handles);
    EXPECT_EQ (0, counters.deviceReferences);
    EXPECT_EQ (0, counters.contexts);
}

// Leaves the handle in the global h for later chunks. The trailing space lets the stress test
// append more code to the same chunk.
const char* const openDevice = "usb.init () h = usb.get_device_list ()[1]:open () ";

class UsbTransfers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state already exists as a member, but nothing is opened before openDevice runs
        // below, so the reset does not lose anything the counters should hold.
        LibusbDouble::reset();
        callbacksFromC = 0;
        addTestFunctions (lua);
        ASSERT_EQ ("", lua.run (openDevice));
    }

    void TearDown() override
    {
        // Closed here because the fixture's destructor runs only after TearDown, too late for the
        // counter check. The destructor's second close then finds nothing left to do.
        lua.close();
        expectNothingLeft();
    }

    // Cases run in order in the same state, so globals, queued replies and submitted transfers
    // carry over from one row to the next.
    void expectAll (std::initializer_list<std::pair<const char*, const char*>> cases)
    {
        for (const auto& [expression, expected] : cases)
            EXPECT_EQ (expected, lua.eval (expression)) << expression;
    }

    ZarvoTest::UsbTestState lua;
};
} // namespace

TEST_F (UsbTransfers, SynchronousTransfersInAndOut)
{
    // Replies are taken in order per endpoint: the third one on 0x81 waits until the third read
    // there.
    LibusbDouble::queueReply (0x81, "hello");
    LibusbDouble::queueReply (0x81, "par", LIBUSB_ERROR_TIMEOUT);
    LibusbDouble::queueReply (0x83, "irq");
    LibusbDouble::queueReply (0x83, "i", LIBUSB_ERROR_TIMEOUT);
    LibusbDouble::queueReply (0x81, "too long for the request");

    // A partial read returns its data, then the error name and number. The 3-byte read cuts the
    // long reply to "too" and drops the rest, so the next read finds an empty queue and times out
    // with no data. The number 1234 is sent as its four characters. In a control transfer the top
    // bit of the request type sets the direction: with 0xc0 the fifth argument is a length to
    // read, with 0x40 it is the data to send.
    expectAll ({
        { "h:bulk_transfer (0x81, 64)", "hello" },
        { "h:bulk_transfer (0x81, 64)", "par, LIBUSB_ERROR_TIMEOUT, -7" },
        { "h:interrupt_transfer (0x83, 8, 100)", "irq" },
        { "h:interrupt_transfer (0x83, 8)", "i, LIBUSB_ERROR_TIMEOUT, -7" },
        { "h:bulk_transfer (0x81, 3)", "too" },
        { "h:bulk_transfer (0x81, 3)", ", LIBUSB_ERROR_TIMEOUT, -7" },
        { "h:bulk_transfer (0x02, 'abcd'), h:interrupt_transfer (0x03, 1234)", "4, 4" },
        { "h:control_transfer (0xc0, 1, 0, 0, 4) == '\\0\\1\\2\\3'", "true" },
        { "h:control_transfer (0x40, 1, 0x1234, 7, 'xyz', 500)", "3" },
    });

    EXPECT_EQ ((std::vector<std::string> { "abcd", "1234", "xyz" }), LibusbDouble::getSentData());
    const auto request = LibusbDouble::getLastControlRequest();
    EXPECT_EQ (0x1234, request.value);
    EXPECT_EQ (7, request.index);
    EXPECT_EQ (500u, request.timeout);
}

TEST_F (UsbTransfers, TransferFields)
{
    ASSERT_EQ ("", lua.run ("t = usb.alloc_transfer ()"));
    // Rows share t until its free (). A number assigned to buffer makes that many zero bytes, and
    // a callback reads back as a coroutine. Numbers are cut to the field's width: endpoint 0x181
    // keeps its low byte 0x81, which is 129, and status 2^31 + 5 wraps to 2147483653 - 4294967296
    // = -2147483643. Of flags 0x0f only 1 and 8 remain, giving 9; 2 and 4 are libusb's flags for
    // freeing the buffer and the transfer itself.
    expectAll ({
        { "tostring (t):match ('^transfer: ') ~= nil, t.buffer, t.dev_handle, t.callback", "true, nil, nil, nil" },
        { "(function () t.buffer = 4 return t.buffer == '\\0\\0\\0\\0' end) ()", "true" },
        { "(function () t.buffer = 'abc' return t.buffer end) ()", "abc" },
        { "(function () t.callback = function () end return type (t.callback) end) ()", "thread" },
        { "(function () t.dev_handle = h return rawequal (t.dev_handle, h) end) ()", "true" },
        { "(function () t.endpoint = 0x181 t.type = '2' t.timeout = 1500.7 t.status = 3 t.actual_length = -4 "
          "return t.endpoint, t.type, t.timeout, t.status, t.actual_length end) ()", "129, 2, 1500, 3, -4" },
        { "(function () t.status = 2^31 + 5 return t.status end) ()", "-2147483643" },
        { "(function () t.flags = 0x0f return t.flags end) ()", "9" },
        { "select ('#', t:free ()), pcall (t.free, t)", "0, false, bad argument #1 to '?' (transfer has already been released)" },
        { "usb.alloc_transfer () ~= nil, usb.alloc_transfer (3) ~= nil", "true, true" },
        { "(function () local u = usb.alloc_transfer () return u:submit () end) ()", "nil, LIBUSB_ERROR_INVALID_PARAM, -2" },
    });
}

TEST_F (UsbTransfers, CompletionsRunTheCallbackOncePerCompletionUnderTheLock)
{
    // Dropping t and collecting garbage while the transfer is in flight checks that the module
    // keeps it alive. The name is set after submit () and is still in time, as the callback runs
    // only in handle_events ().
    ASSERT_EQ ("", lua.run ("calls = {} t = usb.alloc_transfer () t.dev_handle = h t.endpoint = 0x81 t.buffer = 8 "
                            "t.callback = function (transfer, data) "
                            "  calls[#calls + 1] = { tostring (transfer) == name, data, transfer.status, lock_held_elsewhere () } "
                            "  if #calls < 2 then assert (transfer:submit ()) end "
                            "end "
                            "assert (t:submit ()) name = tostring (t) t = nil collectgarbage ('collect')"));

    // With no reply queued, event handling succeeds and completes nothing.
    expectAll ({ { "usb.handle_events (), #calls", "true, 0" } });
    LibusbDouble::queueReply (0x81, "one");
    LibusbDouble::queueReply (0x81, "second!!extra");
    // The first completion resubmits and the second does not, so the count stops at 2. The 8-byte
    // buffer cuts the second reply to "second!!".
    expectAll ({
        { "usb.handle_events (), #calls", "true, 1" },
        { "calls[1][1], calls[1][2], calls[1][3], calls[1][4]", "true, one, 0, true" },
        { "usb.handle_events_timeout (nil, 0.25), #calls, calls[2][2]", "true, 2, second!!" },
        { "usb.handle_events (), #calls", "true, 2" },
    });

    // Fractional seconds are split into whole seconds and microseconds: 0.25 becomes 0 and 250000.
    auto timeout = LibusbDouble::getLastEventTimeout();
    EXPECT_EQ (0, timeout.tv_sec);
    EXPECT_EQ (250000, timeout.tv_usec);
    lua.eval ("usb.handle_events_timeout (nil, 2)");
    timeout = LibusbDouble::getLastEventTimeout();
    EXPECT_EQ (2, timeout.tv_sec);
    EXPECT_EQ (0, timeout.tv_usec);
}

TEST_F (UsbTransfers, OutCompletionsPassTheCountAndFailingCallbacksAreCalledAgain)
{
    // An OUT transfer needs no queued reply; its callback gets the number of bytes sent, 4 for
    // 'data'. A Lua coroutine that has failed cannot be resumed, so the second call shows that an
    // error does not use up the callback.
    ASSERT_EQ ("", lua.run ("counts = {} t = usb.alloc_transfer () t.dev_handle = h t.endpoint = 0x02 t.buffer = 'data' "
                            "t.callback = function (transfer, count) counts[#counts + 1] = count error ('callback failed ' .. #counts) end"));

    testing::internal::CaptureStderr();
    expectAll ({
        { "t:submit (), usb.handle_events (), #counts, counts[1]", "true, true, 1, 4" },
        { "t:submit (), usb.handle_events (), #counts", "true, true, 2" },
    });
    const auto errors = testing::internal::GetCapturedStderr();
    // The error goes to stderr while handle_events () still returns true. The number in each
    // message is the count of calls so far, which tells the two failures apart.
    EXPECT_NE (std::string::npos, errors.find ("callback failed 1\n"));
    EXPECT_NE (std::string::npos, errors.find ("callback failed 2\n"));
    EXPECT_EQ ((std::vector<std::string> { "data", "data" }), LibusbDouble::getSentData());
}

TEST_F (UsbTransfers, BlockingCallsFromACallbackAreRefused)
{
    ASSERT_EQ ("", lua.run ("t = usb.alloc_transfer () t.dev_handle = h t.endpoint = 0x02 t.buffer = 'x' "
                            "t.callback = function () inner = { h:bulk_transfer (0x81, 4) } events = { usb.handle_events () } "
                            "h:close () end assert (t:submit ())"));

    // The callback runs inside the event handling of another handle's synchronous transfer.
    LibusbDouble::queueReply (0x81, "sync");
    // The refused read inside the callback asks the same endpoint, yet "sync" still reaches the
    // outer transfer, so a refused call consumes no reply.
    ASSERT_EQ ("", lua.run ("h2 = usb.get_device_list ()[1]:open () result = h2:bulk_transfer (0x81, 4)"));
    expectAll ({
        { "result", "sync" },
        { "inner[1], inner[2], events[1], events[2]", "nil, LIBUSB_ERROR_BUSY, nil, LIBUSB_ERROR_BUSY" },
        { "select (2, pcall (h.get_configuration, h)):match ('has already been released') ~= nil", "true" },
    });
    // Closing h from within the callback is allowed, which leaves only h2 open.
    EXPECT_EQ (1, LibusbDouble::getCounters().handles);
}

TEST_F (UsbTransfers, ClosingAHandleCancelsItsTransfersAndClosesAfterThem)
{
    ASSERT_EQ ("", lua.run ("statuses = {} t = usb.alloc_transfer () t.dev_handle = h t.endpoint = 0x81 t.buffer = 4 "
                            "t.callback = function (transfer) statuses[#statuses + 1] = transfer.status end "
                            "assert (t:submit ()) h:close ()"));
    // The handle is closed for Lua but stays open in libusb until the cancelled transfer has
    // completed in event handling.
    EXPECT_EQ (1, LibusbDouble::getCounters().handles);
    EXPECT_EQ (1, LibusbDouble::getCounters().cancelled);

    expectAll ({
        { "usb.handle_events (), #statuses, statuses[1] == usb.TRANSFER_CANCELLED", "true, 1, true" },
        { "t:submit ()", "nil, LIBUSB_ERROR_NO_DEVICE, -4" },
    });
    EXPECT_EQ (0, LibusbDouble::getCounters().handles);
}

TEST_F (UsbTransfers, FreeingATransferInFlightCancelsItWithoutACallback)
{
    ASSERT_EQ ("", lua.run ("t = usb.alloc_transfer () t.dev_handle = h t.endpoint = 0x81 t.buffer = 4 "
                            "t.callback = function () note_callback () end assert (t:submit ()) t:free ()"));
    // The freed transfer stays allocated until its cancellation completes below, and its callback
    // is not run.
    EXPECT_EQ (1, LibusbDouble::getCounters().transfers);
    EXPECT_EQ (1, LibusbDouble::getCounters().cancelled);

    expectAll ({ { "usb.handle_events ()", "true" } });
    EXPECT_EQ (0, callbacksFromC.load());
    EXPECT_EQ (0, LibusbDouble::getCounters().transfers);
}

TEST_F (UsbTransfers, EventHandlingFunctions)
{
    // The descriptor table is keyed by descriptor: 5 is polled for input only, 6 for input and
    // output, and 7 is absent.
    expectAll ({
        { "(function () local p = usb.get_pollfds () return p[5].POLLIN, p[6].POLLIN, p[6].POLLOUT, p[5].POLLOUT, p[7] end) ()",
          "true, true, true, nil, nil" },
        { "usb.pollfds_handle_timeouts (), usb.init (true):pollfds_handle_timeouts ()", "true, true" },
        { "usb.handle_events_completed (nil, io.stdout)", "true" },
    });
}

TEST_F (UsbTransfers, ClosingTheStateCancelsTransfersInFlightWithoutRunningLua)
{
    ASSERT_EQ ("", lua.run ("for i = 1, 3 do local t = usb.alloc_transfer () t.dev_handle = h t.endpoint = 0x81 t.buffer = 16 "
                            "t.callback = function () note_callback () end assert (t:submit ()) end "
                            "ctx = usb.init (true) h2 = ctx:get_device_list ()[1]:open () "
                            "t2 = usb.alloc_transfer () t2.dev_handle = h2 t2.endpoint = 0x81 t2.buffer = 1 "
                            "t2.callback = function () note_callback () end assert (t2:submit ()) ctx:exit () "
                            "local freed = usb.alloc_transfer () freed.dev_handle = h freed.endpoint = 0x81 freed.buffer = 2 "
                            "assert (freed:submit ()) freed:free () h = nil h2 = nil"));
    // Three transfers on h, one on the handle of the exited second context and one already freed:
    // 3 + 1 + 1 = 5, none with a reply to complete it.
    EXPECT_EQ (5, LibusbDouble::getCounters().inFlight);

    // The panel's lock may be held by another thread while the panel closes: closing never waits
    // for it, since no completion runs Lua any more.
    const auto lock = std::move (lua.lock);
    // The lock was moved out of lua, so close () does not delete it while the holder thread has
    // it. One promise reports that the lock is taken, the other keeps it held until the wait below
    // has been judged.
    std::promise<void> release;
    std::promise<void> taken;
    std::thread holder ([&] {
        const ZarvoRecursiveLock::ScopedLockType scopedLock (*lock);
        taken.set_value();
        release.get_future().wait();
    });
    taken.get_future().wait();

    // Closing on its own thread lets the test limit the wait to five seconds.
    auto closing = std::async (std::launch::async, [&] { lua.close(); });
    const auto closedWithoutTheLock = closing.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
    // Released before the final wait, so a close that does need the lock fails the test instead of
    // hanging it.
    release.set_value();
    holder.join();
    closing.wait();

    EXPECT_TRUE (closedWithoutTheLock);
    EXPECT_EQ (0, callbacksFromC.load());
    EXPECT_EQ (5, LibusbDouble::getCounters().cancelled);
}

// Panels run their Lua on threads of their own; each state's transfers complete in its own
// event handling, and closing a state with a transfer in flight never touches another state.
TEST (UsbTransfersStress, StatesOnSeveralThreadsWithTransfersInFlightAtClose)
{
    LibusbDouble::reset();
    callbacksFromC = 0;
    constexpr int numThreads = 4;
    constexpr int rounds = 50;
    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };

    for (int i = 0; i < numThreads; ++i)
    {
        // Capturing by reference works because all threads are joined before these locals go away.
        threads.emplace_back ([&] {
            ZarvoTest::UsbTestState lua;
            addTestFunctions (lua);
            // The callback resubmits until done reaches 50, one submit plus 49 resubmits. The
            // pending read has no reply, so it is still in flight at close and its callback adds
            // nothing to the count.
            const auto error = lua.run (std::string (openDevice)
                                        + "local done = 0 local t = usb.alloc_transfer () t.dev_handle = h t.endpoint = 0x02 t.buffer = 'ping' "
                                          "t.callback = function (transfer) note_callback () done = done + 1 "
                                          "  assert (lock_held_elsewhere ()) if done < " + std::to_string (rounds) + " then assert (transfer:submit ()) end end "
                                          "assert (t:submit ()) while done < " + std::to_string (rounds) + " do assert (usb.handle_events ()) end "
                                          "local pending = usb.alloc_transfer () pending.dev_handle = h pending.endpoint = 0x81 pending.buffer = 8 "
                                          "pending.callback = function () note_callback () end assert (pending:submit ())");

            if (! error.empty())
                ++failures;

            lua.close();
        });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (0, failures.load());
    // 4 threads with 50 completions each give 200.
    EXPECT_EQ (numThreads * rounds, callbacksFromC.load());
    expectNothingLeft();
}
