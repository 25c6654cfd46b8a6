#include "core/ProxyClipboard.h"

#include "core/Hooks.h"
#include "core/Timeouts.h"

#include "adt/adt_log.h"

#include <cstring>
#include <limits>

namespace core {

ProxyClipboard globalClipboard;

namespace {

adt::Array<CbFileContent>& filesWithContent()
{
    static adt::Array<CbFileContent> list;
    return list;
}

void putLE16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void putLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t getLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t getLE16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;

void bmpFileHeader(unsigned char* p, uint32_t fileSize, uint32_t pixelOffset)
{
    p[0] = 'B';
    p[1] = 'M';
    putLE32(p + 2, fileSize);
    putLE32(p + 6, 0);
    putLE32(p + 10, pixelOffset);
}

} // namespace

ProxyClipboard::ProxyClipboard()
{
    _items.rehash(31);
    _adaptedItems.rehash(31);
}

ProxyClipboard::~ProxyClipboard()
{
    removeTimeout(nullptr, this);
}

void ProxyClipboard::setItem(Items& items, uint32_t format, const void* data, size_t length)
{
    if (auto* existing = items.find(format)) {
        (*existing)->data.Assign(data, length);
        return;
    }
    adt::OwnedPtr<AtomItem> item(new AtomItem);
    item->format = format;
    item->data.Assign(data, length);
    items.insert(std::move(item));
}

void ProxyClipboard::clear()
{
    _items.clear();
    _adaptedItems.clear();
    filesWithContent().clear();
}

void ProxyClipboard::clear(Clipboard::Format format)
{
    _items.deleteKey(format);
}

void ProxyClipboard::write(const char* text, unsigned long length)
{
    setItem(_items, Clipboard::Text, text, length);
}

void ProxyClipboard::write(Clipboard::Format format, const void* data, unsigned long length)
{
    setItem(_items, format, data, length);
}

void ProxyClipboard::copy(const char* text, unsigned long length)
{
    if (_state != State::Idle)
        return;
    clear();
    write(text, length);
    storeToClipboard();
}

void ProxyClipboard::storeToClipboard()
{
    if (_state != State::Idle)
        return;
    _pendingStore.clear();
    map.clear();
    for (Clipboard::Format f : _allFormats)
        if (_items.find(f))
            _pendingStore.pushBack(f);
    _announce = _pendingStore;
    _state = State::StoreToClipboard;
    Clipboard::clear();
    storeStep(this);
}

void ProxyClipboard::storeStep(void* argument)
{
    auto* clipboard = static_cast<ProxyClipboard*>(argument);
    ADT_ASSERT(clipboard->_state == State::StoreToClipboard);
    // Worked from the last to the first, so the web custom formats are numbered in reverse.
    while (!clipboard->_pendingStore.isEmpty()) {
        Clipboard::Format f = clipboard->_pendingStore.back();
        AtomItem* item = clipboard->_items.find(f) ? clipboard->_items.find(f)->get() : nullptr;
        AsyncBool answer = AsyncBool::True;
        if (f == Clipboard::Text) {
            if (item && !item->data.IsEmpty())
                answer = Clipboard::copy(Clipboard::Text,
                                         adt::LongString(reinterpret_cast<const char*>(item->data.Data()),
                                                         static_cast<int>(item->data.Size())));
        } else {
            clipboard->map.addCustomWebFormatFor(f);
            if (item && !item->data.IsEmpty())
                answer = Clipboard::copy(f, item->data);
        }
        if (answer == AsyncBool::Wait) {
            repeatTimeout(0.05, storeStep, clipboard);
            return;
        }
        clipboard->_pendingStore.popBack();
    }
    Clipboard::copy(clipboard->_announce);
    globalClipboard.map.storeMapToClipboard();
    clipboard->_state = State::Idle;
}

void ProxyClipboard::writeImage(adt::MemoryBuffer& pixels, int width, int height, int bytesPerPixel)
{
    size_t pixelBytes = pixels.Size();
    if (pixelBytes > std::numeric_limits<uint32_t>::max() - kFileHeaderSize - kInfoHeaderSize)
        return;
    unsigned char header[kInfoHeaderSize] = {};
    putLE32(header, kInfoHeaderSize);
    putLE32(header + 4, static_cast<uint32_t>(width));
    putLE32(header + 8, static_cast<uint32_t>(height));
    putLE16(header + 12, 1);
    putLE16(header + 14, static_cast<uint16_t>(8 * bytesPerPixel));
    putLE32(header + 20, static_cast<uint32_t>(pixelBytes));

    adt::MemoryBuffer dib;
    dib.Allocate(kInfoHeaderSize + pixelBytes);
    dib.Append(header, sizeof header);
    dib.Append(pixels.Data(), pixelBytes);
    write(Clipboard::Dib, dib.Data(), dib.Size());

    adt::MemoryBuffer bmp;
    unsigned char fileHeader[kFileHeaderSize];
    bmpFileHeader(fileHeader, static_cast<uint32_t>(kFileHeaderSize + kInfoHeaderSize + pixelBytes),
                  kFileHeaderSize + kInfoHeaderSize);
    bmp.Allocate(sizeof fileHeader + dib.Size());
    bmp.Append(fileHeader, sizeof fileHeader);
    bmp.Append(dib.Data(), dib.Size());
    adt::MemoryBuffer png;
    if (hooks::bmpToPng(bmp, png) && !png.IsEmpty())
        write(Clipboard::Png, png.Data(), png.Size());
}

void ProxyClipboard::storeImage(adt::MemoryBuffer& pixels, int width, int height, int bytesPerPixel)
{
    if (pixels.IsEmpty() || width <= 0 || height <= 0 || bytesPerPixel <= 0 || _state != State::Idle)
        return;
    clear();
    writeImage(pixels, width, height, bytesPerPixel);
    storeToClipboard();
}

AsyncBool ProxyClipboard::loadFromClipboard(const adt::Array<Clipboard::Format>& wanted, Clipboard::Format& loaded,
                                            bool direct)
{
    if (_state == State::StoreToClipboard) {
        adt::WriteLog(adt::Dbg, "ProxyClipboard::loadFromClipboard AsyncBool::False");
        return AsyncBool::False;
    }
    ptrdiff_t lastText = -1, lastFiles = -1;
    for (size_t i = 0; i < wanted.count(); ++i) {
        if (wanted[i] == Clipboard::Text)
            lastText = static_cast<ptrdiff_t>(i);
        else if (wanted[i] == Clipboard::Files)
            lastFiles = static_cast<ptrdiff_t>(i);
    }
    if (lastText >= 0 && lastFiles >= 0 && lastText < lastFiles)
        adt::WriteLog(adt::Dbg, "При попытке получения содержимого буфера обмена текстовый формат указан ранее файлового");

    bool query = false;
    if (_state == State::Idle) {
        _availableFormats = 0;
        _pendingLoad.clear();
        if (direct) {
            _pendingLoad = wanted;
        } else if (wanted.count() == 1) {
            _pendingLoad.pushBack(wanted[0]);
        } else {
            query = true;
        }
    } else if (_state == State::LoadFormats) {
        query = !direct;
    }

    if (query) {
        AsyncBool answer = Clipboard::getAvailableFormats(_availableFormats);
        if (answer == AsyncBool::False) {
            _state = State::Idle;
            return AsyncBool::False;
        }
        if (answer == AsyncBool::Wait) {
            _state = State::LoadFormats;
            return AsyncBool::Wait;
        }
        _pendingLoad.clear();
        for (Clipboard::Format f : wanted)
            if (_availableFormats & f)
                _pendingLoad.pushBack(f);
    }

    while (!_pendingLoad.isEmpty()) {
        Clipboard::Format f = _pendingLoad[0];
        AsyncBool answer;
        if (f == Clipboard::Text || f == Clipboard::Files) {
            adt::LongString text;
            answer = Clipboard::paste(f, text);
            if (answer == AsyncBool::True)
                write(f, text.c_str(), static_cast<unsigned long>(text.Length()));
        } else {
            adt::MemoryBuffer bytes;
            answer = Clipboard::paste(f, bytes);
            if (answer == AsyncBool::True)
                write(f, bytes.Data(), bytes.Size());
        }
        if (answer == AsyncBool::True) {
            loaded = f;
            _state = State::Idle;
            return AsyncBool::True;
        }
        if (answer == AsyncBool::Wait) {
            _state = State::LoadFromClipboard;
            return AsyncBool::Wait;
        }
        _pendingLoad.deleteAt(0);
    }
    loaded = Clipboard::None;
    _state = State::Idle;
    return AsyncBool::True;
}

AsyncBool ProxyClipboard::loadFromClipboard(Clipboard::Format wanted, Clipboard::Format& loaded, bool direct)
{
    adt::Array<Clipboard::Format> list;
    list.pushBack(wanted);
    return loadFromClipboard(list, loaded, direct);
}

AsyncBool ProxyClipboard::loadFromClipboard(const adt::Array<Clipboard::Format>& wanted, Clipboard::Format& loaded,
                                            adt::MemoryBuffer& out, bool direct)
{
    AsyncBool answer = loadFromClipboard(wanted, loaded, direct);
    if (answer == AsyncBool::True && loaded != Clipboard::None && loaded != Clipboard::Files) {
        if (loaded == Clipboard::Dib) {
            loadImage(out);
        } else {
            out.Clear();
            read(loaded, out);
        }
    }
    return answer;
}

AsyncBool ProxyClipboard::loadFromClipboard(Clipboard::Format wanted, Clipboard::Format& loaded, adt::MemoryBuffer& out,
                                            bool direct)
{
    adt::Array<Clipboard::Format> list;
    list.pushBack(wanted);
    return loadFromClipboard(list, loaded, out, direct);
}

adt::ExternalBuffer ProxyClipboard::read(Clipboard::Format format) const
{
    if (auto* item = _items.find(format))
        return adt::ExternalBuffer((*item)->data.Data(), (*item)->data.Size());
    return adt::ExternalBuffer(nullptr, 0);
}

void ProxyClipboard::read(Clipboard::Format format, adt::MemoryBuffer& out) const
{
    if (auto* item = _items.find(format))
        out.Assign((*item)->data.Data(), (*item)->data.Size());
}

void ProxyClipboard::readText(adt::LongString& text) const
{
    if (auto* item = _items.find(Clipboard::Text))
        text.Assign(reinterpret_cast<const char*>((*item)->data.Data()), static_cast<int>((*item)->data.Size()));
}

void ProxyClipboard::readFiles(adt::Array<adt::LongString>& files) const
{
    auto* item = _items.find(Clipboard::Files);
    if (!item)
        return;
    const char* p = reinterpret_cast<const char*>((*item)->data.Data());
    const char* end = p + (*item)->data.Size();
    adt::StringBuffer line;
    for (; p <= end; ++p) {
        if (p == end || *p == '\n') {
            if (!line.IsEmpty())
                files.pushBack(adt::LongString(line));
            line.Clear();
        } else if (*p != '\r') {
            line << *p;
        }
    }
}

bool dibToBmp(const unsigned char* item, size_t size, adt::MemoryBuffer& out)
{
    if (!item || size <= kInfoHeaderSize)
        return false;
    // Sizes of any width are checked in 64 bits against what the item holds.
    uint64_t headerSize = getLE32(item);
    int32_t width = static_cast<int32_t>(getLE32(item + 4));
    int32_t height = static_cast<int32_t>(getLE32(item + 8));
    uint16_t bitCount = getLE16(item + 14);
    uint64_t imageSize = getLE32(item + 20);
    uint64_t colorsUsed = getLE32(item + 32);
    if (headerSize < kInfoHeaderSize || headerSize >= size)
        return false;
    uint64_t afterHeader = size - headerSize;
    uint64_t tableSize = colorsUsed * 4;
    if (colorsUsed > afterHeader / 4)
        return false;
    uint64_t pixelRoom = afterHeader - tableSize;
    if (imageSize == 0) {
        if (bitCount % 8 != 0)
            return false;
        uint64_t rows = height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height)) : static_cast<uint64_t>(height);
        uint64_t columns = width < 0 ? 0 : static_cast<uint64_t>(width);
        uint64_t bytesPerPixel = bitCount / 8;
        // Each factor is below 2^32 and the pixel room below 2^63: refuse before a product
        // could leave 64 bits.
        if (columns != 0 && rows > pixelRoom / columns)
            return false;
        uint64_t product = columns * rows;
        if (bytesPerPixel != 0 && product > pixelRoom / bytesPerPixel)
            return false;
        product *= bytesPerPixel;
        if (product == 0 || product != pixelRoom)
            return false;
        imageSize = product;
    }
    if (imageSize > pixelRoom)
        return false;
    uint64_t pixelOffset = kFileHeaderSize + headerSize + tableSize;
    uint64_t fileSize = pixelOffset + imageSize;
    if (fileSize > std::numeric_limits<uint32_t>::max())
        return false;

    unsigned char fileHeader[kFileHeaderSize];
    bmpFileHeader(fileHeader, static_cast<uint32_t>(fileSize), static_cast<uint32_t>(pixelOffset));
    out.Append(fileHeader, sizeof fileHeader);
    size_t headerStart = out.Size();
    out.Append(item, static_cast<size_t>(headerSize));
    putLE32(out.Data() + headerStart + 20, static_cast<uint32_t>(imageSize));
    out.Append(item + headerSize, static_cast<size_t>(tableSize + imageSize));
    return true;
}

void ProxyClipboard::loadImage(adt::MemoryBuffer& out) const
{
    auto* item = _items.find(Clipboard::Dib);
    if (!item)
        return;
    dibToBmp((*item)->data.Data(), (*item)->data.Size(), out);
}

void ProxyClipboard::readFilesWithContent(adt::Array<CbFileContent>& files)
{
    files.swap(filesWithContent());
    filesWithContent().clear();
}

void ProxyClipboard::clearWasmAdapted(bool all)
{
    if (all) {
        for (Clipboard::Format f : _allFormats)
            if (f != Clipboard::Text && f != Clipboard::Png)
                _items.deleteKey(f);
        return;
    }
    _adaptedItems.clear();
    for (Clipboard::Format f : _wasmAdaptedFormats) {
        adt::OwnedPtr<AtomItem> item;
        if (_items.extract(f, item))
            _adaptedItems.insert(std::move(item));
    }
}

bool ProxyClipboard::changedWasmAdapted(const char* text, unsigned long length) const
{
    auto* item = _adaptedItems.find(Clipboard::Text);
    if (!item)
        return false;
    const adt::MemoryBuffer& data = (*item)->data;
    return data.Size() != length || (length && std::memcmp(data.Data(), text, length) != 0);
}

void ProxyClipboard::writeWasmAdapted(const char* text, unsigned long length)
{
    if (changedWasmAdapted(text, length))
        clearWasmAdapted(true);
    write(text, length);
}

LocalClipboard* LocalClipboard::instance()
{
    static adt::UniquePtr<LocalClipboard> single(new LocalClipboard);
    return single.get();
}

void LocalClipboard::set(uint32_t format, const void* data, size_t size)
{
    if (auto* existing = _entries.find(format)) {
        (*existing)->data.Assign(data, size);
        return;
    }
    adt::OwnedPtr<Entry> entry(new Entry);
    entry->format = format;
    entry->data.Assign(data, size);
    _entries.insert(std::move(entry));
}

AsyncBool LocalClipboard::setMemoryBuffer(Clipboard::Format format, adt::MemoryBuffer& bytes, uint64_t, uint64_t)
{
    set(format, bytes.Data(), bytes.Size());
    return AsyncBool::True;
}

AsyncBool LocalClipboard::setWriter(Clipboard::Format format, adt::MemoryTaggedWriter& writer, uint64_t a, uint64_t b)
{
    adt::MemoryBuffer bytes;
    writer.AssignTo(bytes);
    return setMemoryBuffer(format, bytes, a, b);
}

AsyncBool LocalClipboard::setString(Clipboard::Format format, const adt::LongString& text, uint64_t, uint64_t)
{
    set(format, text.c_str(), static_cast<size_t>(text.Length()));
    return AsyncBool::True;
}

bool LocalClipboard::tryGetString(Clipboard::Format format, adt::LongString& text) const
{
    auto* entry = _entries.find(format);
    if (!entry)
        return false;
    text.Assign(reinterpret_cast<const char*>((*entry)->data.Data()), static_cast<int>((*entry)->data.Size()));
    return true;
}

bool LocalClipboard::tryGetContent(Clipboard::Format format, adt::MemoryBuffer& bytes) const
{
    auto* entry = _entries.find(format);
    if (!entry)
        return false;
    bytes.Assign((*entry)->data.Data(), (*entry)->data.Size());
    return true;
}

AsyncBool LocalClipboard::getAvailableFormats(unsigned& formats) const
{
    formats = 0;
    for (const auto& e : _entries)
        formats |= e->format;
    return AsyncBool::True;
}

void LocalClipboard::clear()
{
    _entries.clear();
}

adt::Array<adt::MemoryBuffer>& getClipboardIntermediateImagesBuffer()
{
    static adt::Array<adt::MemoryBuffer> images;
    return images;
}

void clipboardLocalPasteClear()
{
    getClipboardIntermediateImagesBuffer().clear();
}

} // namespace core
