// The clipboard driver on the X11 CLIPBOARD selection. The toolkit runs on SDL2 and gives no
// access to selections, so the driver keeps a connection and an invisible window of its own
// and pumps that connection from a zero-delay timer on the GUI thread, one event a pass.
// As owner it answers other clients from the caches the proxy filled. As requestor it
// fetches the map and every supported target one after another when asked which formats
// are available, and serves pastes from what arrived for the next second.
#include "core/Clipboard.h"
#include "core/ProxyClipboard.h"
#include "core/Strings.h"
#include "core/Timeouts.h"

#include "adt/adt_clock.h"
#include "adt/adt_log.h"
#include "adt/adt_rcobject.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Xlib's macros collide with the names of the clipboard's own enumerations.
#undef None
#undef True
#undef False

#include <climits>
#include <cstring>

namespace core {

namespace {

constexpr Atom kNoAtom = 0L;
constexpr int kXFalse = 0;
constexpr int kXTrue = 1;
constexpr unsigned kFreshMs = 1000;
constexpr unsigned kMaxTargets = 30;

const char kMapTarget[] = "application/web;type=\"custom/formatmap\"";

struct TargetEntry {
    uint32_t format = 0;
    uint64_t atom = 0;
    adt::LongString name;
    adt::MemoryBuffer bytes;
};

struct IncrEntry {
    Atom property;
    Window window;
    bool first;
};

Display* display = nullptr;
Window window = 0;
bool initWindow = false;
Atom xaTargets = 0, xaClipboard = 0, xaXSelData = 0, xaIncr = 0, xaUTF8 = 0;
adt::Array<TargetEntry>& targetEntries()
{
    static auto* entries = new adt::Array<TargetEntry>;
    return *entries;
}
bool _registeredFormats = false;
uint32_t _supportFormats = 0;
bool useOwnerFormats = false;
uint32_t ownerFormats = 0;
adt::LongString clipTextCache;
adt::LongString clipFilesCache;
uint32_t onCheckAvailableFormat = 0;
uint64_t checkAvailableFormatCounter = 0;
bool checkedWebCustomFormatMap = false;
uint32_t lastCheckAvailableFormat = 0;
uint32_t checkingFormat = 0;
adt::Array<uint64_t, true> availableWebCustomFormatAtoms;
uint32_t timeLastFormatCache = 0;
adt::UniquePtr<IncrEntry> _incrEntry;
// The target of the request under way: an answer for another one is late and not counted.
Atom requestedTarget = 0;
XErrorHandler previousErrorHandler = nullptr;

uint32_t now()
{
    return static_cast<uint32_t>(adt::Clock());
}

WebCustomFormatMap& webMap()
{
    return globalClipboard.map;
}

// Errors of our own connection (a requestor that went away, data too large) must not end the
// program; other connections keep the handler they had.
int onXError(Display* d, XErrorEvent* e)
{
    if (d == display) {
        adt::StringBuffer line;
        line << "Clipboard: X error " << static_cast<int>(e->error_code) << " of request "
             << static_cast<int>(e->request_code);
        adt::WriteLog(adt::Dbg, line);
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(d, e) : 0;
}

TargetEntry* entryOfFormat(uint32_t format)
{
    for (TargetEntry& e : targetEntries())
        if (e.format == format)
            return &e;
    return nullptr;
}

uint32_t formatOfAtom(Atom atom)
{
    if (atom == kNoAtom)
        return Clipboard::None;
    for (const TargetEntry& e : targetEntries())
        if (e.atom == atom)
            return e.format;
    return webMap().getActualFormat(atom);
}

void forgetOwnedData()
{
    clipTextCache.Clear();
    clipFilesCache.Clear();
    for (TargetEntry& e : targetEntries())
        e.bytes.Clear();
    webMap().clear();
}

void stopIncr()
{
    if (!_incrEntry)
        return;
    XSelectInput(display, window, NoEventMask);
    _incrEntry.free();
}

// Largest property this connection can write in one request.
size_t maxPropertyBytes()
{
    long words = XExtendedMaxRequestSize(display);
    if (words <= 0)
        words = XMaxRequestSize(display);
    return words > 64 ? static_cast<size_t>(words - 64) * 4 : 0;
}

void convert(Atom target)
{
    requestedTarget = target;
    XConvertSelection(display, xaClipboard, target, xaXSelData, window, CurrentTime);
    XFlush(display);
}

void rebuildWebAtoms()
{
    availableWebCustomFormatAtoms.clear();
    for (const auto& e : webMap().entries)
        if (e.format != Clipboard::None && entryOfFormat(e.format) && e.osId)
            availableWebCustomFormatAtoms.pushBack(e.osId);
}

// Sends the request the counter points at, moving to the web custom formats and to the end
// of the check as the lists run out.
void sendNextRequest()
{
    size_t targets = targetEntries().count();
    if (onCheckAvailableFormat == 1 && checkAvailableFormatCounter >= targets) {
        rebuildWebAtoms();
        checkAvailableFormatCounter = targets;
        onCheckAvailableFormat = availableWebCustomFormatAtoms.isEmpty() ? 3 : 2;
    }
    if (onCheckAvailableFormat == 1) {
        convert(static_cast<Atom>(targetEntries()[checkAvailableFormatCounter].atom));
        return;
    }
    if (onCheckAvailableFormat == 2) {
        size_t index = checkAvailableFormatCounter - targets;
        if (index < availableWebCustomFormatAtoms.count()) {
            convert(static_cast<Atom>(availableWebCustomFormatAtoms[index]));
            return;
        }
        onCheckAvailableFormat = 3;
    }
    requestedTarget = 0;
}

void advance()
{
    if (checkedWebCustomFormatMap)
        ++checkAvailableFormatCounter;
    else
        checkedWebCustomFormatMap = true;
    lastCheckAvailableFormat = 0;
    requestedTarget = 0;
    Clipboard::checkAlailableFormatTimeout(nullptr);
}

// Stores received data by the format its type names; returns that format (None when the
// type is not one of ours).
uint32_t storeReceived(Atom type, const unsigned char* data, size_t length, bool append)
{
    uint32_t format = type == static_cast<Atom>(webMap().mapId) && webMap().mapId ? Clipboard::CustomFormatMap
                                                                                   : formatOfAtom(type);
    switch (format) {
    case Clipboard::None:
        return Clipboard::None;
    case Clipboard::Text:
        if (!append)
            clipTextCache.Clear();
        clipTextCache.Add(reinterpret_cast<const char*>(data), static_cast<int>(length));
        break;
    case Clipboard::Files:
        if (!append)
            clipFilesCache.Clear();
        clipFilesCache.Add(reinterpret_cast<const char*>(data), static_cast<int>(length));
        break;
    case Clipboard::CustomFormatMap:
        if (!append)
            webMap().cache.Clear();
        webMap().cache.Append(data, length);
        break;
    default: {
        TargetEntry* entry = entryOfFormat(format);
        if (!entry)
            return Clipboard::None;
        if (!append)
            entry->bytes.Clear();
        entry->bytes.Append(data, length);
        break;
    }
    }
    checkingFormat |= format;
    return format;
}

void onSelectionNotify(const XSelectionEvent& ev)
{
    if (onCheckAvailableFormat != 1 && onCheckAvailableFormat != 2)
        return;
    if (ev.target != requestedTarget || _incrEntry)
        return;
    if (ev.property == kNoAtom || ev.display != display) {
        advance();
        return;
    }
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, ev.property, 0, LONG_MAX, kXFalse, AnyPropertyType, &type, &format, &items,
                           &after, &data) != Success) {
        advance();
        return;
    }
    if (type == xaIncr) {
        _incrEntry = new IncrEntry{ev.property, window, true};
        XSelectInput(display, window, PropertyChangeMask);
        if (data)
            XFree(data);
        XDeleteProperty(display, window, ev.property);
        XFlush(display);
        // The transfer has begun: it is timed from now.
        lastCheckAvailableFormat = now();
        return;
    }
    if (data && format == 8) {
        uint32_t stored = storeReceived(type, data, items, false);
        if (stored == Clipboard::CustomFormatMap) {
            checkAvailableFormatCounter = 0;
            if (!webMap().loadMapFromCache()) {
                adt::StringBuffer line;
                line << "load CustomFormatMap Failure: ";
                line.Append(reinterpret_cast<const char*>(data), items < 4096 ? items : 4096);
                adt::WriteLog(adt::Err, line);
            }
        }
    }
    if (data)
        XFree(data);
    XDeleteProperty(display, window, ev.property);
    advance();
}

void onPropertyNotify(const XPropertyEvent& ev)
{
    if (!_incrEntry || ev.window != _incrEntry->window || ev.atom != _incrEntry->property || ev.state != PropertyNewValue)
        return;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, ev.atom, 0, LONG_MAX, kXTrue, AnyPropertyType, &type, &format, &items,
                           &after, &data) != Success) {
        adt::WriteLog(adt::Err, "XPropertyNotifyHandler: XGetWindowProperty != Success");
        stopIncr();
        advance();
        return;
    }
    size_t length = data ? items * static_cast<size_t>(format) / 8 : 0;
    if (length > 0) {
        if (format == 8)
            storeReceived(type, data, length, !_incrEntry->first);
        _incrEntry->first = false;
        lastCheckAvailableFormat = now();
        XFree(data);
        return;
    }
    if (data)
        XFree(data);
    XDeleteProperty(display, window, ev.atom);
    stopIncr();
    advance();
}

void refuse(XSelectionEvent& reply)
{
    reply.property = kNoAtom;
}

void writeProperty(XSelectionEvent& reply, const void* data, size_t size)
{
    if (size > maxPropertyBytes()) {
        adt::WriteLog(adt::Warn, "Clipboard: the data is too large for one transfer; the request is refused");
        refuse(reply);
        return;
    }
    XChangeProperty(display, reply.requestor, reply.property, reply.target, 8, PropModeReplace,
                    static_cast<const unsigned char*>(data), static_cast<int>(size));
}

// A "text/uri-list" holds URIs: the proxy's paths are offered as file URIs.
adt::LongString pathsToUriList(const adt::MemoryBuffer& paths)
{
    adt::StringBuffer out;
    const char* p = reinterpret_cast<const char*>(paths.Data());
    const char* end = p + paths.Size();
    while (p < end) {
        const char* e = p;
        while (e < end && *e != '\n' && *e != '\r')
            ++e;
        if (e > p)
            out << "file://" << uriEncode(p, static_cast<int>(e - p)) << "\r\n";
        p = e + 1;
    }
    return adt::LongString(out);
}

void onSelectionRequest(const XSelectionRequestEvent& req)
{
    if (XGetSelectionOwner(display, xaClipboard) != window || req.selection != xaClipboard)
        return;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = req.display;
    reply.requestor = req.requestor;
    reply.selection = req.selection;
    reply.target = req.target;
    reply.property = req.property;
    reply.time = req.time;

    WebCustomFormatMap& map = webMap();
    if (req.property == kNoAtom) {
        refuse(reply);
    } else if (req.target == xaTargets) {
        long atoms[kMaxTargets + 64];
        int n = 0;
        unsigned listed = 0;
        for (const TargetEntry& e : targetEntries()) {
            if (listed++ >= kMaxTargets)
                break;
            if (!useOwnerFormats || (ownerFormats & e.format))
                atoms[n++] = static_cast<long>(e.atom);
        }
        if (!map.entries.isEmpty()) {
            atoms[n++] = static_cast<long>(map.mapId);
            for (const auto& e : map.entries) {
                if (n >= static_cast<int>(sizeof atoms / sizeof atoms[0]))
                    break;
                atoms[n++] = static_cast<long>(e.osId);
            }
        }
        XChangeProperty(display, req.requestor, req.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms), n);
    } else if (map.mapId && req.target == static_cast<Atom>(map.mapId)) {
        if (useOwnerFormats && !(ownerFormats & Clipboard::CustomFormatMap))
            refuse(reply);
        else
            writeProperty(reply, map.cache.Data(), map.cache.Size());
    } else {
        uint32_t format = formatOfAtom(req.target);
        if (format == Clipboard::None || (useOwnerFormats && !(ownerFormats & format))) {
            refuse(reply);
        } else if (format == Clipboard::Text) {
            writeProperty(reply, clipTextCache.c_str(), static_cast<size_t>(clipTextCache.Length()));
        } else if (format == Clipboard::CustomFormatMap) {
            writeProperty(reply, map.cache.Data(), map.cache.Size());
        } else if (TargetEntry* entry = entryOfFormat(format)) {
            if (format == Clipboard::Files) {
                adt::LongString list = pathsToUriList(entry->bytes);
                writeProperty(reply, list.c_str(), static_cast<size_t>(list.Length()));
            } else {
                writeProperty(reply, entry->bytes.Data(), entry->bytes.Size());
            }
        } else {
            refuse(reply);
        }
    }
    XEvent event{};
    event.xselection = reply;
    XSendEvent(display, req.requestor, kXFalse, 0, &event);
    XFlush(display);
}

void onSelectionClear()
{
    useOwnerFormats = false;
    ownerFormats = 0;
    forgetOwnedData();
}

// Whether the format may be served: what this process offers while it owns the clipboard,
// else what the last check received. Asks again when that answer is older than a second.
AsyncBool ensureAvailable(uint32_t format)
{
    if (now() - timeLastFormatCache > kFreshMs) {
        unsigned mask = 0;
        AsyncBool answer = Clipboard::getAvailableFormats(mask);
        if (answer != AsyncBool::True)
            return answer;
        if (!(mask & format))
            return AsyncBool::False;
    }
    uint32_t available = useOwnerFormats ? ownerFormats : checkingFormat;
    return (available & format) ? AsyncBool::True : AsyncBool::False;
}

} // namespace

void Clipboard::initXWindow()
{
    if (initWindow)
        return;
    display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, BlackPixel(display, screen),
                                 WhitePixel(display, screen));
    previousErrorHandler = XSetErrorHandler(onXError);
    xaTargets = XInternAtom(display, "TARGETS", kXFalse);
    xaClipboard = XInternAtom(display, "CLIPBOARD", kXFalse);
    xaXSelData = XInternAtom(display, "XSEL_DATA", kXFalse);
    xaIncr = XInternAtom(display, "INCR", kXFalse);
    xaUTF8 = XInternAtom(display, "UTF8_STRING", kXTrue);
    addTimeout(0, listenerEventsTimeout, nullptr);
    initWindow = true;
}

void Clipboard::destroyXWindow()
{
    if (!initWindow)
        return;
    removeTimeout(listenerEventsTimeout, nullptr);
    removeTimeout(checkAlailableFormatTimeout, nullptr);
    _incrEntry.free();
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    XSetErrorHandler(previousErrorHandler);
    previousErrorHandler = nullptr;
    display = nullptr;
    window = 0;
    initWindow = false;
    _registeredFormats = false;
    _supportFormats = 0;
    targetEntries().clear();
    useOwnerFormats = false;
    ownerFormats = 0;
    clipTextCache.Clear();
    clipFilesCache.Clear();
    onCheckAvailableFormat = 0;
    checkAvailableFormatCounter = 0;
    checkedWebCustomFormatMap = false;
    lastCheckAvailableFormat = 0;
    checkingFormat = 0;
    availableWebCustomFormatAtoms.clear();
    timeLastFormatCache = 0;
    requestedTarget = 0;
    // The last owner's map names atoms of the closed connection.
    webMap().clear();
    webMap().mapId = 0;
}

bool Clipboard::isInitialized()
{
    return initWindow;
}

void Clipboard::registerSupportFormats()
{
    if (_registeredFormats || !display)
        return;
    webMap().mapId = XInternAtom(display, kMapTarget, kXFalse);
    for (const SupportFormat& f : supportFormats) {
        if (f.nameL.IsEmpty())
            continue;
        TargetEntry& e = targetEntries().emplaceBack();
        e.format = f.format;
        e.name = f.nameL;
        e.atom = f.format == Text ? (xaUTF8 ? xaUTF8 : XA_STRING) : XInternAtom(display, f.nameL.c_str(), kXFalse);
        _supportFormats |= f.format;
    }
    _registeredFormats = true;
}

void Clipboard::clear()
{
    if (!initWindow)
        return;
    ownerFormats = 0;
    forgetOwnedData();
}

AsyncBool Clipboard::copy(Format format, const adt::LongString& text)
{
    if (!initWindow)
        return AsyncBool::False;
    registerSupportFormats();
    if (format != Text)
        return AsyncBool::False;
    clipTextCache = text;
    return AsyncBool::True;
}

AsyncBool Clipboard::copy(Format format, const adt::MemoryBuffer& bytes)
{
    if (!initWindow)
        return AsyncBool::False;
    registerSupportFormats();
    if (format == None || format == Text)
        return AsyncBool::False;
    if (format == CustomFormatMap) {
        webMap().cache.Assign(bytes.Data(), bytes.Size());
        return AsyncBool::True;
    }
    TargetEntry* entry = entryOfFormat(format);
    if (!entry)
        return AsyncBool::False;
    entry->bytes.Assign(bytes.Data(), bytes.Size());
    return AsyncBool::True;
}

void Clipboard::copy(const adt::Array<Format>& formats)
{
    if (!initWindow)
        return;
    registerSupportFormats();
    uint32_t offered = ownerFormats | webMap().getAvailableFormats();
    for (Format f : formats)
        offered |= f;
    ownerFormats = offered & _supportFormats;
    if (!webMap().entries.isEmpty())
        ownerFormats |= CustomFormatMap;
    useOwnerFormats = true;
    // A check of the former owner's formats is moot now, and what it would still receive
    // must not land in what this process offers.
    if (onCheckAvailableFormat == 1 || onCheckAvailableFormat == 2) {
        if (_incrEntry) {
            XDeleteProperty(display, window, _incrEntry->property);
            stopIncr();
        }
        removeTimeout(checkAlailableFormatTimeout, nullptr);
        onCheckAvailableFormat = 0;
        requestedTarget = 0;
        lastCheckAvailableFormat = 0;
    }
    XSetSelectionOwner(display, xaClipboard, window, CurrentTime);
    XFlush(display);
}

AsyncBool Clipboard::getAvailableFormats(unsigned& formats)
{
    if (!initWindow)
        return AsyncBool::False;
    if (onCheckAvailableFormat == 1 || onCheckAvailableFormat == 2)
        return AsyncBool::Wait;
    if (onCheckAvailableFormat == 3) {
        onCheckAvailableFormat = 0;
        removeTimeout(checkAlailableFormatTimeout, nullptr);
        formats = checkingFormat;
        timeLastFormatCache = now();
        return AsyncBool::True;
    }
    registerSupportFormats();
    if (useOwnerFormats) {
        formats = ownerFormats;
        timeLastFormatCache = now();
        return AsyncBool::True;
    }
    checkAvailableFormatCounter = 0;
    checkingFormat = 0;
    lastCheckAvailableFormat = 0;
    checkedWebCustomFormatMap = false;
    requestedTarget = 0;
    onCheckAvailableFormat = 1;
    checkAlailableFormatTimeout(nullptr);
    return AsyncBool::Wait;
}

void Clipboard::checkAlailableFormatTimeout(void*)
{
    removeTimeout(checkAlailableFormatTimeout, nullptr);
    if (!initWindow || (onCheckAvailableFormat != 1 && onCheckAvailableFormat != 2))
        return;
    if (lastCheckAvailableFormat == 0 && !_incrEntry) {
        lastCheckAvailableFormat = now();
        if (!checkedWebCustomFormatMap)
            convert(static_cast<Atom>(webMap().mapId));
        else
            sendNextRequest();
        if (onCheckAvailableFormat == 3)
            return;
    }
    if (now() - lastCheckAvailableFormat <= kFreshMs) {
        repeatTimeout(0, checkAlailableFormatTimeout, nullptr);
        return;
    }
    adt::StringBuffer line;
    line << " The check available formats is too long. counter: " << static_cast<unsigned long long>(checkAvailableFormatCounter)
         << ", state: " << onCheckAvailableFormat;
    adt::WriteLog(adt::Err, line);
    // Whatever was asked is given up; its late answer is not counted.
    if (_incrEntry) {
        XDeleteProperty(display, window, _incrEntry->property);
        stopIncr();
    }
    requestedTarget = 0;
    lastCheckAvailableFormat = 0;
    if (!checkedWebCustomFormatMap) {
        checkedWebCustomFormatMap = true;
    } else if (onCheckAvailableFormat == 1) {
        checkAvailableFormatCounter = targetEntries().count();
    } else {
        onCheckAvailableFormat = 3;
        return;
    }
    checkAlailableFormatTimeout(nullptr);
}

AsyncBool Clipboard::paste(Format format, adt::LongString& text)
{
    if (!initWindow)
        return AsyncBool::False;
    registerSupportFormats();
    AsyncBool available = ensureAvailable(format);
    if (available != AsyncBool::True)
        return available;
    if (format == Text) {
        text = clipTextCache;
        return AsyncBool::True;
    }
    if (format == Files) {
        if (useOwnerFormats) {
            TargetEntry* entry = entryOfFormat(Files);
            text = entry ? adt::LongString(reinterpret_cast<const char*>(entry->bytes.Data()),
                                           static_cast<int>(entry->bytes.Size()))
                         : adt::LongString();
        } else {
            text = fileListFromUriList(clipFilesCache);
        }
        return AsyncBool::True;
    }
    return AsyncBool::False;
}

AsyncBool Clipboard::paste(Format format, adt::MemoryBuffer& bytes)
{
    if (!initWindow)
        return AsyncBool::False;
    registerSupportFormats();
    if (format == Text)
        return AsyncBool::False;
    AsyncBool available = ensureAvailable(format);
    if (available != AsyncBool::True)
        return available;
    if (format == CustomFormatMap) {
        bytes.Assign(webMap().cache.Data(), webMap().cache.Size());
        return AsyncBool::True;
    }
    TargetEntry* entry = entryOfFormat(format);
    if (!entry)
        return AsyncBool::False;
    bytes.Assign(entry->bytes.Data(), entry->bytes.Size());
    return AsyncBool::True;
}

uint64_t Clipboard::registerWebCustomFormat(unsigned number, const char* prefix)
{
    if (!initWindow)
        return 0;
    adt::StringBuffer name;
    name << prefix << number << '"';
    return XInternAtom(display, name.c_str(), kXFalse);
}

void Clipboard::listenerEventsTimeout(void*)
{
    if (display && XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case PropertyNotify:
            onPropertyNotify(event.xproperty);
            break;
        case SelectionClear:
            // A clear queued before this process took the clipboard again is stale: what it
            // offers now must stay.
            if (event.xselectionclear.selection == xaClipboard && XGetSelectionOwner(display, xaClipboard) != window)
                onSelectionClear();
            break;
        case SelectionRequest:
            onSelectionRequest(event.xselectionrequest);
            break;
        case SelectionNotify:
            onSelectionNotify(event.xselection);
            break;
        default:
            break;
        }
    }
    if (display)
        repeatTimeout(0, listenerEventsTimeout, nullptr);
}

} // namespace core
