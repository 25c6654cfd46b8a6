#pragma once
// Every copy and paste of the client goes through one process-wide object,
// core::globalClipboard. Callers put one or more representations of what they copy into it,
// each under a format, and ask it to store them to the system clipboard; to paste they ask
// it to load the first available of the formats they want and read the bytes it cached.
// Loading may wait for another process: the answer is Wait until it is final, and callers
// poll again from a zero-delay timeout.

#include "core/Clipboard.h"
#include "core/WebCustomFormatMap.h"

#include "adt/adt_hashtab.h"
#include "adt/adt_rcobject.h"

namespace core {

// A pasted file with its content (no driver of this platform fills the list).
struct CbFileContent {
    adt::LongString name;
    adt::MemoryBuffer content;
};

class ProxyClipboard {
public:
    enum class State : int {
        Idle = 0,
        StoreToClipboard = 1, // a store to the system clipboard is under way
        LoadFormats = 2,      // a load waits for the list of available formats
        LoadFromClipboard = 3, // a load waits for the data of a format
    };

    struct AtomItem : adt::RcObject {
        uint32_t format = 0;
        adt::MemoryBuffer data;
    };

    struct AtomItem_HashTraits {
        using Key = uint32_t;
        using Value = adt::OwnedPtr<AtomItem>;
        static const Key& key(const Value& v) noexcept { return v->format; }
        static size_t hash(const Key& k) noexcept { return k; }
        static bool equal(const Key& a, const Key& b) noexcept { return a == b; }
    };
    using Items = adt::HashTab<AtomItem_HashTraits>;

    ProxyClipboard();
    ProxyClipboard(const ProxyClipboard&) = delete;
    ProxyClipboard& operator=(const ProxyClipboard&) = delete;
    virtual ~ProxyClipboard();

    // Copy side.
    void clear();
    void clear(Clipboard::Format format);
    void write(const char* text, unsigned long length);
    void write(Clipboard::Format format, const void* data, unsigned long length);
    void copy(const char* text, unsigned long length);
    void storeToClipboard();
    void writeImage(adt::MemoryBuffer& pixels, int width, int height, int bytesPerPixel);
    void storeImage(adt::MemoryBuffer& pixels, int width, int height, int bytesPerPixel);

    // Paste side.
    void preparePaste() {}
    bool has(Clipboard::Format) const { return true; }
    bool hasText() const { return true; }
    AsyncBool has(unsigned& formats) { return Clipboard::getAvailableFormats(formats); }
    bool readyLoadFromClipboard() const { return _state != State::StoreToClipboard; }
    AsyncBool loadFromClipboard(const adt::Array<Clipboard::Format>& wanted, Clipboard::Format& loaded, bool direct);
    AsyncBool loadFromClipboard(Clipboard::Format wanted, Clipboard::Format& loaded, bool direct);
    AsyncBool loadFromClipboard(const adt::Array<Clipboard::Format>& wanted, Clipboard::Format& loaded,
                                adt::MemoryBuffer& out, bool direct);
    AsyncBool loadFromClipboard(Clipboard::Format wanted, Clipboard::Format& loaded, adt::MemoryBuffer& out, bool direct);
    // Over the cached bytes, valid until the item changes: the data pointer and the
    // capacity give them; null and 0 when there is no item.
    adt::ExternalBuffer read(Clipboard::Format format) const;
    void read(Clipboard::Format format, adt::MemoryBuffer& out) const;
    adt::ExternalBuffer read() const { return read(Clipboard::Text); }
    void readText(adt::LongString& text) const;
    void readFiles(adt::Array<adt::LongString>& files) const;
    // Appends a BMP file made from the Dib item; nothing for a missing or inconsistent item.
    void loadImage(adt::MemoryBuffer& out) const;
    void readFilesWithContent(adt::Array<CbFileContent>& files);

    // Keyboard paste of the on-screen keyboard.
    void clearWasmAdapted(bool all);
    bool changedWasmAdapted(const char* text, unsigned long length) const;
    void writeWasmAdapted(const char* text, unsigned long length);

    bool hasItem(Clipboard::Format format) const { return _items.find(format) != nullptr; }
    bool hasAdaptedItem(Clipboard::Format format) const { return _adaptedItems.find(format) != nullptr; }
    size_t itemCount() const noexcept { return _items.count(); }

    WebCustomFormatMap map;
    State _state = State::Idle;

private:
    static void storeStep(void* clipboard);
    static void setItem(Items& items, uint32_t format, const void* data, size_t length);

    Items _items;
    Items _adaptedItems;
    adt::Array<Clipboard::Format> _pendingStore;
    adt::Array<Clipboard::Format> _announce;
    unsigned _availableFormats = 0;
    adt::Array<Clipboard::Format> _pendingLoad;
};

extern ProxyClipboard globalClipboard;

// A store of clipboard entries that never leaves the process.
class LocalClipboard {
public:
    using Entry = ProxyClipboard::AtomItem;
    using EntryTraits = ProxyClipboard::AtomItem_HashTraits;

    static LocalClipboard* instance();

    AsyncBool setMemoryBuffer(Clipboard::Format format, adt::MemoryBuffer& bytes, uint64_t, uint64_t);
    AsyncBool setWriter(Clipboard::Format format, adt::MemoryTaggedWriter& writer, uint64_t, uint64_t);
    AsyncBool setString(Clipboard::Format format, const adt::LongString& text, uint64_t, uint64_t);
    bool tryGetString(Clipboard::Format format, adt::LongString& text) const;
    bool tryGetContent(Clipboard::Format format, adt::MemoryBuffer& bytes) const;
    AsyncBool getAvailableFormats(unsigned& formats) const;
    void clear();

private:
    void set(uint32_t format, const void* data, size_t size);

    ProxyClipboard::Items _entries;
};

void clipboardLocalPasteClear();
adt::Array<adt::MemoryBuffer>& getClipboardIntermediateImagesBuffer();

// The BMP file of a device-independent bitmap (a BITMAPINFOHEADER, its colour table and the
// pixels), appended to `out`. Every size is checked against the item before it is read;
// false, appending nothing, for an item that is too short or inconsistent.
bool dibToBmp(const unsigned char* item, size_t size, adt::MemoryBuffer& out);

} // namespace core
