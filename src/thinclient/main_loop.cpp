// One turn of the main loop in named stages, the reduced turn of nested modal loops, the
// toolkit's global event handler, the frame-rate ring and the seasonal window icon.
#include "main.h"
#include "main_window.h"

#include "net/ServerConnection.h"

#include "core/AsyncErrorQueue.h"
#include "core/AsyncTask.h"
#include "core/Constants.h"
#include "core/FileHelpers.h"
#include "core/Hooks.h"
#include "core/NetLink.h"
#include "core/RequestInspector.h"
#include "core/RequestQueue.h"
#include "core/ScriptError.h"

#include "gui/gui_main_window.h"
#include "gui/gui_system.h"
#include "gui/gui_utils.h"

#include "adt/adt_clock.h"
#include "adt/adt_exception.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "adt/adt_sysfunc.h"
#include "adt/adt_thread.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <SDL.h>

#include <new>

const char* MAIN_LOOP_STAGE = "";
uint32_t frameTicks[128];
uint32_t frameTickPaints[128];
uint32_t frameTickIndex = 0;
uint32_t framePaintCount = 0;
int nyIndex = 0;
uint64_t rdnSeed = 0;
LoopTicks loopTicks;

namespace {

// The idle sleep of a turn in which nothing moved.
constexpr unsigned WAIT_GUI = 3;
constexpr uint32_t SLOW_TURN_MS = 750;
constexpr uint32_t SLOW_STAGE_MS = 50;

uint64_t netIn = 0;
uint64_t netOut = 0;
uint32_t lastTick = 0;
uint32_t lastFrameNo = 0;

void noStep() {}
bool sdlTicksNotUsed() { return false; }
uint32_t sdlTicks() { return SDL_GetTicks(); }
void sleepMs(unsigned ms) { adt::Sleep(ms); }

bool windowPainted()
{
    ClientMainWindow* w = clientMainWindow();
    return w && w->painted;
}

bool windowEvents()
{
    ClientMainWindow* w = clientMainWindow();
    return w && w->hadEvents;
}

void showLoopError(const char* text, const char* detail)
{
    core::hooks::errorDialog(text, detail, false);
}

} // namespace

LoopHooks defaultLoopHooks()
{
    LoopHooks h{};
    h.flushNodeContents = noStep;
    h.checkUnusedDrawInfo = noStep;
    h.scriptAsyncJob = noStep;
    h.processEvents = GuiMainLoopProcessEvents;
    h.processTimers = GuiMainLoopProcessTimers;
    h.guiStep = GuiMainLoop;
    h.ticks = sdlTicks;
    h.sleep = sleepMs;
    return h;
}

LoopHooks& loopHooks()
{
    static LoopHooks hooks = defaultLoopHooks();
    static const adt::HookRegistrar registrar(hooks, "LoopHooks");
    return hooks;
}

void resetLoopHooks()
{
    loopHooks() = defaultLoopHooks();
    (void)sdlTicksNotUsed;
    lastTick = 0;
    lastFrameNo = 0;
    netIn = netOut = 0;
}

bool processNetwork(bool& activity)
{
    if (!serverConnection)
        return false;
    const int state = serverConnection->state();
    if (state != MainLoopIteration::Initializing && state != MainLoopIteration::Running)
        return false;
    serverConnection->iterate();
    if (trafficIn != netIn || trafficOut != netOut) {
        netIn = trafficIn;
        netOut = trafficOut;
        activity = true;
    }
    return globalWaitWindowHidden;
}

adt::LongString slowTurnText(uint32_t frameNo, uint32_t skips, uint32_t time)
{
    adt::StringBuffer b;
    b << "Frame - no: " << frameNo << " time: " << time;
    if (skips > 1)
        b << " skips: " << skips;
    auto item = [&](const char* name, uint32_t value) {
        if (value > SLOW_STAGE_MS)
            b << " " << name << ": " << value;
    };
    const LoopTicks& t = loopTicks;
    item("script", t.scripts);
    item("atq", t.atq);
    item("event", t.events);
    item("timers", t.timers);
    item("paint", t.paint);
    const uint32_t net = t.net[0] + t.net[1] + t.net[2] + t.net[3];
    if (net > SLOW_STAGE_MS) {
        b << " net: " << net;
        item("net1", t.net[0]);
        item("net2", t.net[1]);
        item("net3", t.net[2]);
        item("net4", t.net[3]);
    }
    const uint32_t content = t.content[0] + t.content[1] + t.content[2];
    if (content > SLOW_STAGE_MS) {
        b << " content: " << content;
        item("content1", t.content[0]);
        item("content2", t.content[1]);
        item("content3", t.content[2]);
    }
    return adt::LongString(b.c_str(), b.Length());
}

void updateFrameRate()
{
    const uint32_t now = loopHooks().ticks();
    const uint32_t i = frameTickIndex;
    const uint32_t next = (i + 1) % 128;
    const uint32_t old = frameTicks[next];
    if (windowPainted())
        ++framePaintCount;
    frameTicks[i] = now;
    const uint32_t oldPaint = frameTickPaints[next];
    frameTickPaints[i] = framePaintCount;
    frameTickIndex = next;
    uint32_t d = now - old;
    if (d == 0)
        d = 1;
    frameRate = 128000u / d;
    framePaintRate = (framePaintCount - oldPaint) * 1000u / d;
}

void main_loop()
{
    LoopHooks& h = loopHooks();
    ++globalFrameNo;
    frameTick = h.ticks();
    uint32_t currentTick = frameTick;
    const uint32_t elapsed = lastTick ? currentTick - lastTick : currentTick;
    LoopTicks measured;
    auto stageTime = [&]() {
        const uint32_t t = h.ticks();
        const uint32_t d = t - currentTick;
        currentTick = t;
        return d;
    };
    const bool withNetActivity = netActivityCmdOption != 0;
    try {
        if (lastTick != 0 && lastTick < frameTick && elapsed > SLOW_TURN_MS) {
            adt::LongString text = slowTurnText(lastFrameNo, static_cast<uint32_t>(globalFrameNo) - lastFrameNo,
                                                frameTick - lastTick);
            requestInspector.traceLabel(text.c_str(), 0.0);
        }

        MAIN_LOOP_STAGE = "Process network";
        bool traffic = false;
        const bool stepped = processNetwork(traffic);
        bool activity = traffic;
        (void)stepped;
        const auto withinGuard = [&]() {
            const uint32_t d = h.ticks() - frameTick;
            return d <= 1999;
        };
        if (globalWaitWindowHidden && (traffic || elapsed <= 174) && RequestQueue::hasActivity() && withinGuard())
            return;
        measured.net[0] = stageTime();

        const int32_t sentBefore = sendedRequestCount;
        ++globalStageChangeNo;
        MAIN_LOOP_STAGE = "Process global async task queue";
        core::globalATQ.idle();
        core::globalAsyncErrors.idle();
        measured.atq = stageTime();
        h.flushNodeContents();
        measured.content[0] = stageTime();
        if (h.processEvents())
            activity = true;
        measured.events = stageTime();
        if (withNetActivity) {
            bool moved = false;
            processNetwork(moved);
            activity = activity || moved;
        }
        measured.net[1] = stageTime();
        if (globalWaitWindowHidden && sendedRequestCount != sentBefore && withinGuard())
            return;

        ++globalStageChangeNo;
        MAIN_LOOP_STAGE = "Process JS async job";
        h.scriptAsyncJob();
        measured.scripts = stageTime();
        h.flushNodeContents();
        measured.content[1] = stageTime();
        h.processTimers();
        measured.timers = stageTime();
        if (withNetActivity) {
            bool moved = false;
            processNetwork(moved);
            activity = activity || moved;
        }
        measured.net[2] = stageTime();
        if (globalWaitWindowHidden && sendedRequestCount != sentBefore && withinGuard())
            return;

        ++globalStageChangeNo;
        MAIN_LOOP_STAGE = "Process gui";
        if (!mainWindow) {
            mainWindow = new ClientMainWindow();
        } else if (!mainWindow->running()) {
            return;
        } else {
            mainWindow->mainLoop();
        }
        if (windowEvents())
            activity = true;
        if (windowPainted()) {
            h.checkUnusedDrawInfo();
            core::checkImagesForLoad();
            activity = true;
        }
        measured.paint = stageTime();

        h.flushNodeContents();
        measured.content[2] = stageTime();
        bool skipSleep = false;
        if (withNetActivity) {
            const uint64_t outBefore = trafficOut;
            bool moved = false;
            processNetwork(moved);
            activity = activity || moved;
            skipSleep = trafficOut != outBefore;
        }
        measured.net[3] = stageTime();
        if (!skipSleep && !activity && !RequestQueue::hasActivity())
            h.sleep(WAIT_GUI);

        MAIN_LOOP_STAGE = "Process gui window size";
        if (!windowEvents())
            updateMainWindowMetrics(UPDATE_TURN);

        MAIN_LOOP_STAGE = "Process update frame rate";
        updateFrameRate();
        loopTicks = measured;
        lastTick = frameTick;
        lastFrameNo = static_cast<uint32_t>(globalFrameNo);
    } catch (const ScriptException& e) {
        core::hooks::errorDialog(e.message.c_str(), e.detail.c_str(), false);
    } catch (const adt::DetailedException& e) {
        adt::StringBuffer line;
        line << "Error in main loop: " << e.what() << "\n Main Loop Stage: " << MAIN_LOOP_STAGE;
        adt::WriteLog(adt::Err, line.c_str());
        adt::StringBuffer stack;
        adt::Exception::dumpStackTrace(e, stack, "Callstack:");
        adt::WriteLog(adt::Err, stack.c_str());
        adt::StringBuffer detail;
        detail << e.Detailing();
        if (!e.Detailing().IsEmpty())
            detail << "\n";
        detail << stack;
        showLoopError(e.Text().c_str(), detail.c_str());
    } catch (const std::exception& e) {
        adt::StringBuffer line;
        line << "Error in main loop: " << e.what() << "\n Main Loop Stage: " << MAIN_LOOP_STAGE;
        adt::WriteLog(adt::Err, line.c_str());
        adt::StringBuffer stack;
        adt::Exception::dumpStackTrace(e, stack, "Callstack:");
        adt::WriteLog(adt::Err, stack.c_str());
        const bool badAlloc = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        showLoopError(badAlloc ? core::S_BAD_ALLOC : e.what(), stack.c_str());
    } catch (const ScriptError& e) {
        showLoopError(e.text.c_str(), e.detail.c_str());
    } catch (...) {
        adt::StringBuffer line;
        line << "Error in main loop: Unknown Error\n Main Loop Stage: " << MAIN_LOOP_STAGE;
        adt::WriteLog(adt::Err, line.c_str());
        showLoopError(line.c_str(), "");
    }
}

void gui_loop()
{
    LoopHooks& h = loopHooks();
    frameTick = h.ticks();
    bool painted = false, events = false;
    bool traffic = false;
    const bool stepped = processNetwork(traffic);
    h.processTimers();
    core::globalAsyncErrors.idle();
    h.guiStep(painted, events);
    if (stepped && traffic)
        return;
    if (!painted && !events && !RequestQueue::hasActivity())
        h.sleep(WAIT_GUI);
}

int velt_handle(int event, Fl_Window* window)
{
    try {
        return Fl::handle_(event, window);
    } catch (const ScriptException& e) {
        adt::StringBuffer detail;
        detail << e.detail;
        if (!e.detail.IsEmpty() && !e.secondText.IsEmpty())
            detail << "\n";
        detail << e.secondText;
        adt::WriteLog(adt::Err, e.message.c_str());
        if (detail.Length())
            adt::WriteLog(adt::Err, detail.c_str());
        core::hooks::errorDialog(e.message.c_str(), detail.c_str(), false);
    } catch (const adt::DetailedException& e) {
        adt::StringBuffer text;
        text << e.Text();
        if (!e.ExtraText().IsEmpty())
            text << "\n" << e.ExtraText();
        text << "\n";
        adt::Exception::dumpStackTrace(e, text, "Callstack:");
        adt::WriteLog(adt::Err, e.what());
        adt::WriteLog(adt::Err, text.c_str());
        core::hooks::errorDialog(e.what(), text.c_str(), false);
    } catch (const std::exception& e) {
        adt::StringBuffer stack;
        adt::Exception::dumpStackTrace(e, stack, "Callstack:");
        adt::WriteLog(adt::Err, e.what());
        adt::WriteLog(adt::Err, stack.c_str());
        const bool badAlloc = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        core::hooks::errorDialog(badAlloc ? core::S_BAD_ALLOC : e.what(), stack.c_str(), false);
    } catch (...) {
        core::hooks::errorDialog("Неизвестная ошибка", "", false);
    }
    return 0;
}

int velt_test_handle(int event, Fl_Window* window)
{
    if (mainWindow)
        mainWindow->testHandle(event);
    return Fl::handle_(event, window);
}

// The seasonal icon: from 19 December to 19 January the window icon changes now and then.

void nyModeInit()
{
    Fl::add_timeout(5.0, nyModeIdle, nullptr);
}

void checkNYMode(void*)
{
    adt::TimeInfo t;
    adt::CurrentTimeInfo(&t);
    if ((t.month == 12 && t.day >= 19) || (t.month == 1 && t.day <= 19))
        nyModeInit();
}

void nyModeIdle(void*)
{
    ++rdnSeed;
    if (!fl_window || fl_quit || !mainWindow || mainWindow->quitRequested())
        return;
    Fl::repeat_timeout(5.0, nyModeIdle, nullptr);
    adt::TimeInfo t;
    adt::CurrentTimeInfo(&t);
    int index;
    if (t.sec < 30) {
        index = static_cast<int>((rdnSeed + static_cast<uint64_t>(t.msec)) % 23);
        if (index >= 11)
            index = 0;
    } else if (t.sec == 30) {
        index = nyIndex >= 11 ? 0 : nyIndex;
    } else {
        index = 0;
    }
    if (index == nyIndex)
        return;
    nyIndex = index;
    if (SDL_Surface* s = getNYSurface(static_cast<unsigned long>(index)))
        SDL_SetWindowIcon(fl_window, s);
    else
        setMainWindowIcon(fl_window);
}
