#pragma once
// A display of the test's own and a second X client that owns or asks for the CLIPBOARD
// selection, so that the clipboard driver is tested against a real X server without
// sharing the selection with tests running beside it.

#include "core/Timeouts.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Xlib's macros collide with names of the clipboard and of the test framework.
#undef None
#undef True
#undef False

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace x11test {

using PrivateDisplay = velt::test::PrivateDisplay;

// Runs the driver's timers and the peer until the condition holds (at most five seconds).
inline bool waitFor(const std::function<bool()>& cond, const std::function<void()>& alsoEachTurn = {},
                    int maxMs = 5000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < until) {
        core::runTimeouts();
        if (alsoEachTurn)
            alsoEachTurn();
        if (cond())
            return true;
        usleep(100);
    }
    return false;
}

class Peer {
public:
    Peer()
    {
        d = XOpenDisplay(nullptr);
        if (!d)
            return;
        w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        clipboard = atom("CLIPBOARD");
        targets = atom("TARGETS");
        incr = atom("INCR");
        prop = atom("PEER_DATA");
    }
    ~Peer()
    {
        if (d) {
            XDestroyWindow(d, w);
            XCloseDisplay(d);
        }
    }

    Atom atom(const char* name) { return XInternAtom(d, name, 0); }
    std::string name(Atom a)
    {
        char* n = XGetAtomName(d, a);
        std::string s = n ? n : "";
        if (n)
            XFree(n);
        return s;
    }

    void own(std::map<Atom, std::string> what)
    {
        offers = std::move(what);
        asked.clear();
        XSetSelectionOwner(d, clipboard, w, CurrentTime);
        XSync(d, 0);
    }
    Window owner() { return XGetSelectionOwner(d, clipboard); }

    // Answers what other clients asked of it as owner, and the steps of an INCR transfer.
    void serve()
    {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == SelectionRequest)
                answer(ev.xselectionrequest);
            else if (ev.type == PropertyNotify)
                incrStep(ev.xproperty);
            else if (ev.type == SelectionNotify)
                _notify = ev.xselection;
        }
    }

    // Asks the current owner for a target; nullopt when refused.
    std::optional<std::string> convert(Atom target, Atom* type = nullptr)
    {
        _notify.reset();
        XConvertSelection(d, clipboard, target, prop, w, CurrentTime);
        XFlush(d);
        if (!waitFor([&] { return _notify.has_value(); }, [&] { serve(); }))
            return std::nullopt;
        if (_notify->property == 0)
            return std::nullopt;
        Atom t;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(d, w, prop, 0, LONG_MAX, 1, AnyPropertyType, &t, &format, &items, &after, &data);
        if (type)
            *type = t;
        std::string out;
        if (data && format == 8)
            out.assign(reinterpret_cast<char*>(data), items);
        if (data && format == 32)
            for (unsigned long i = 0; i < items; ++i)
                out += name(static_cast<Atom>(reinterpret_cast<long*>(data)[i])) + "\n";
        if (data)
            XFree(data);
        return out;
    }

    Display* d = nullptr;
    Window w = 0;
    Atom clipboard = 0, targets = 0, incr = 0, prop = 0;
    std::map<Atom, std::string> offers;
    std::vector<Atom> asked;
    size_t incrChunk = 0; // send data larger than this in INCR chunks of this size
    bool silent = false;  // never answer

private:
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        std::string data;
        size_t sent = 0;
        bool finished = false;
    };

    void answer(const XSelectionRequestEvent& r)
    {
        asked.push_back(r.target);
        if (silent)
            return;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.property = r.property;
        reply.xselection.time = r.time;
        if (r.target == targets) {
            std::vector<long> list;
            for (auto& [a, data] : offers)
                list.push_back(static_cast<long>(a));
            XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
        } else if (offers.count(r.target)) {
            const std::string& data = offers[r.target];
            if (incrChunk && data.size() > incrChunk) {
                XSelectInput(d, r.requestor, PropertyChangeMask);
                long size = static_cast<long>(data.size());
                XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&size), 1);
                _transfer = Transfer{r.requestor, r.property, r.target, data};
            } else {
                XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
            }
        } else {
            reply.xselection.property = 0;
        }
        XSendEvent(d, r.requestor, 0, 0, &reply);
        XFlush(d);
    }

    void incrStep(const XPropertyEvent& ev)
    {
        if (!_transfer || ev.window != _transfer->requestor || ev.atom != _transfer->property ||
            ev.state != PropertyDelete)
            return;
        Transfer& t = *_transfer;
        size_t n = std::min(incrChunk, t.data.size() - t.sent);
        XChangeProperty(d, t.requestor, t.property, t.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(t.data.data() + t.sent), static_cast<int>(n));
        t.sent += n;
        if (n == 0) {
            XSelectInput(d, t.requestor, NoEventMask);
            _transfer.reset();
        }
        XFlush(d);
    }

    std::optional<Transfer> _transfer;
    std::optional<XSelectionEvent> _notify;
};

} // namespace x11test
