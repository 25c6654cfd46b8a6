#include "core/FileHelpers.h"

#include "core/Constants.h"
#include "core/Hooks.h"
#include "core/UserUiSettings.h"

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_filepath.h"
#include "adt/adt_hashtab.h"
#include "adt/adt_log.h"
#include "adt/adt_mutex.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

UserUiSettings userUiSettings;

void findExtsAndTips(const adt::LongString* filter, adt::StringBuffer* exts, adt::Array<adt::StringBuffer, false>& tips)
{
    if (!filter || filter->IsEmpty() || !exts)
        return;
    tips.emplaceBack();
    bool inDescription = true;
    const char* p = filter->begin();
    const char* end = filter->end();
    for (; p < end; ++p) {
        char c = *p;
        if (c == '|') {
            if (inDescription) {
                if (!exts->IsEmpty())
                    *exts << ';';
            } else {
                tips.emplaceBack();
            }
            inDescription = !inDescription;
            continue;
        }
        if (inDescription) {
            tips.back() << c;
        } else if (c == '*' && p + 1 < end && p[1] == '.') {
            ++p;
        } else {
            *exts << (c == ';' ? ',' : c);
        }
    }
    if (inDescription || filter->end()[-1] == '|') {
        adt::StringBuffer text;
        text << S_FILTERS_TIPS_FORMAT_ERROR << "\nПолучено: \"" << *filter << '"';
        throw adt::Exception(text.c_str());
    }
}

void writeFileReplacing(const char* path, const adt::MemoryBuffer& data)
{
    adt::FilePath folder(path);
    folder.ExtractPath();
    if (folder.IsEmpty())
        folder = ".";
    const char* name = adt::FilePath::GetNamePtr(path);

    struct stat old;
    bool hadOld = stat(path, &old) == 0 && S_ISREG(old.st_mode);

    std::random_device random;
    adt::StringBuffer temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp.Clear();
        temp << folder.c_str();
        if (temp.c_str()[temp.Length() - 1] != '/')
            temp << '/';
        temp << '.' << name << '.' << random() << ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        adt::StringBuffer text;
        text << "Не удалось сохранить файл \"" << path << "\": ";
        throw adt::LastError(static_cast<unsigned>(errno), text.c_str());
    }

    auto fail = [&](int error) {
        close(fd);
        unlink(temp.c_str());
        adt::StringBuffer text;
        text << "Не удалось сохранить файл \"" << path << "\": ";
        throw adt::LastError(static_cast<unsigned>(error), text.c_str());
    };
    if (hadOld)
        fchmod(fd, old.st_mode & 07777);
    const unsigned char* p = data.Data();
    size_t left = data.Size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (fsync(fd) != 0)
        fail(errno);
    if (close(fd) != 0) {
        int error = errno;
        unlink(temp.c_str());
        fd = -1;
        adt::StringBuffer text;
        text << "Не удалось сохранить файл \"" << path << "\": ";
        throw adt::LastError(static_cast<unsigned>(error), text.c_str());
    }
    if (rename(temp.c_str(), path) != 0) {
        int error = errno;
        unlink(temp.c_str());
        adt::StringBuffer text;
        text << "Не удалось сохранить файл \"" << path << "\": ";
        throw adt::LastError(static_cast<unsigned>(error), text.c_str());
    }
}

void saveToFile(adt::LongString path, adt::LongString filter, adt::LongString defaultExt, FileWriterProc writer)
{
    adt::StringBuffer exts;
    adt::Array<adt::StringBuffer, false> tips;
    findExtsAndTips(&filter, &exts, tips);
    const char* descriptions[128];
    int count = 0;
    for (auto& t : tips) {
        if (count == 128)
            break;
        descriptions[count++] = t.c_str();
    }

    adt::LongString name(adt::FilePath::GetNamePtr(path.c_str()));
    name.Unique();
    modifyInvalidPathChars(const_cast<char*>(name.c_str()));
    adt::FilePath folder(path);
    folder.ExtractPath();

    adt::LongString chosen;
    int result = hooks::saveFileDialog(exts.c_str(), folder.c_str(), name.c_str(), descriptions, count, chosen, nullptr,
                                       nullptr, 1);
    if (result == 2)
        return;
    if (result != 1) {
        const char* error = hooks::saveFileDialogError();
        adt::WriteLog(adt::Err, error ? error : "");
        throw adt::Exception(error ? error : "");
    }

    if (!defaultExt.IsEmpty() && chosen.Length() > defaultExt.Length()) {
        adt::LongString tail(chosen.c_str() + chosen.Length() - defaultExt.Length());
        tail.LowerCase();
        if (!(tail == defaultExt))
            chosen += defaultExt;
    }

    adt::MemoryBuffer data;
    writer(data, chosen);
    try {
        writeFileReplacing(chosen.c_str(), data);
    } catch (const adt::Exception& e) {
        adt::StringBuffer line;
        line << "Problem save file, path: " << chosen << ": " << e.what();
        adt::WriteLog(adt::Err, line);
        throw;
    }
}

void saveToFile(adt::LongString path, adt::LongString filter, FileWriterProc writer)
{
    saveToFile(path, filter, adt::LongString(), writer);
}

void modifyInvalidPathChars(char* fileName)
{
    ADT_ASSERT(fileName);
    for (char* p = fileName; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c < 32)
            *p = 'x';
        else if (std::strchr("\"%&*/:<>?\\|", c))
            *p = '_';
    }
}

bool isFilePathExists(const char* path)
{
    return path && adt::File::IsExists(path);
}

adt::LongString encodePathForOS(const adt::LongString& path)
{
    adt::FilePath p(path.c_str());
    p.NormalizeUnix();
    return adt::LongString(p.c_str());
}

adt::LongString encodePathForOS(const char* path)
{
    return adt::LongString(path);
}

adt::LongString decodePathForOS(const adt::LongString& path)
{
    return path;
}

adt::LongString decodePathForOS(const char* path)
{
    return adt::LongString(path);
}

void checkImagesForLoad()
{
    hooks::getIconsFromServer();
}

namespace {

struct TypeNameEntry {
    struct Key {
        size_t hash;
        const char* mangled;
    };
    Key key;
    adt::LongString name;
};

struct TypeNameTraits {
    using Key = TypeNameEntry::Key;
    using Value = TypeNameEntry;
    static const Key& key(const Value& v) noexcept { return v.key; }
    static size_t hash(const Key& k) { return k.hash; }
    static bool equal(const Key& a, const Key& b) { return a.hash == b.hash && std::strcmp(a.mangled, b.mangled) == 0; }
};

} // namespace

adt::LongString getTypeName(const std::type_info& type)
{
    static adt::Mutex mutex("TypenamesCache");
    static auto* cache = new adt::HashTab<TypeNameTraits>;
    const char* mangled = type.name();
    if (*mangled == '*')
        ++mangled;
    TypeNameEntry::Key key{type.hash_code(), mangled};
    adt::MutexLocker lock(mutex);
    if (TypeNameEntry* hit = cache->find(key))
        return hit->name;
    TypeNameEntry entry{key, adt::demangledName(mangled)};
    adt::LongString name = entry.name;
    bool added = cache->insert(std::move(entry));
    ADT_ASSERT(added);
    return name;
}

bool parseID(adt::LongString& text, double& id)
{
    const char* p = text.begin();
    while (p < text.end() && !(*p >= '0' && *p <= '9'))
        ++p;
    if (p >= text.end()) {
        id = 0;
        return false;
    }
    double value = 0;
    while (p < text.end() && *p >= '0' && *p <= '9')
        value = value * 10 + (*p++ - '0');
    id = value;
    return true;
}

} // namespace core
