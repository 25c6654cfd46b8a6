#include "adt/adt_filepath.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace adt {

bool FilePath::IsRelative(const char* path)
{
    ADT_ASSERT(path);
    if (strlen(path) < 2)
        return true;
    return path[0] != '/' && path[1] != ':';
}

void FilePath::normalize(char* path)
{
    if (!path)
        return;
    for (; *path; ++path)
        if (*path == '\\')
            *path = '/';
}

void FilePath::RemovesExtraSlash(bool)
{
    char* out = _path;
    for (const char* p = _path; *p; ++p) {
        if (*p == '/' && out > _path && out[-1] == '/')
            continue;
        *out++ = *p;
    }
    *out = 0;
}

void FilePath::AppendSlash()
{
    size_t len = strlen(_path);
    if (len > 0 && _path[len - 1] != '/')
        AddToString(_path, '/', kMaxLength);
}

void FilePath::AppendName(const char* name)
{
    AppendSlash();
    AddToString(_path, name, kMaxLength);
}

void FilePath::AppendName(StringView name)
{
    AppendSlash();
    size_t len = strlen(_path);
    size_t n = std::min<size_t>(name.size(), kMaxLength - len);
    if (n)
        memcpy(_path + len, name.data(), n);
    _path[len + n] = 0;
}

void FilePath::ExtractPath()
{
    normalize(_path);
    char* slash = strrchr(_path, '/');
    if (slash)
        *slash = 0;
    else
        _path[0] = 0;
}

void FilePath::ExtractName()
{
    normalize(_path);
    const char* name = GetNamePtr(_path);
    if (name != _path)
        memmove(_path, name, strlen(name) + 1);
}

const char* FilePath::GetNamePtr(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void FilePath::ReplaceExtension(const char* ext)
{
    normalize(_path);
    char* dot = strrchr(_path, '.');
    if (dot && strchr(dot, '/'))
        dot = nullptr;
    bool noExt = !ext || !*ext;
    if (dot) {
        if (noExt) {
            *dot = 0;
        } else if (ext[0] == '.') {
            *dot = 0;
            AddToString(_path, ext, kMaxLength);
        } else {
            dot[1] = 0;
            AddToString(_path, ext, kMaxLength);
        }
        return;
    }
    if (noExt)
        return;
    if (ext[0] != '.')
        AddToString(_path, '.', kMaxLength);
    AddToString(_path, ext, kMaxLength);
}

void FilePath::DeleteSlash()
{
    size_t len = strlen(_path);
    if (len > 0 && _path[len - 1] == '/')
        _path[len - 1] = 0;
}

void FilePath::appendSlash(LongString& path)
{
    StringView v(path);
    if (!v.endsWith('/') && !v.endsWith('\\'))
        path.Add("/", 1);
}

void FilePath::encodeForOs(const LongString& in, LongString& out)
{
    if (!StringView(in).contains('\\')) {
        out = in;
        return;
    }
    encodeForOs(in.c_str(), out);
}

void FilePath::encodeForOs(const char* in, LongString& out)
{
    LongString result(in);
    if (result.Length()) {
        result.Unique();
        for (int i = 0; i < result.Length(); ++i)
            if (result[i] == '\\')
                result[i] = '/';
    }
    out = std::move(result);
}

void FilePath::FullPath()
{
    char resolved[PATH_MAX];
    if (realpath(_path, resolved))
        Assign(resolved);
}

void FilePath::GetTempDirectory()
{
    const char* tmp = getenv("TMPDIR");
    if (tmp && strlen(tmp) < static_cast<size_t>(kMaxLength))
        Assign(tmp);
    else
        Assign("/tmp");
}

bool FilePath::GetLocalDirectory(LongString& out)
{
    out = LongString(getenv("HOME"));
    return true;
}

bool FilePath::GetAppdataDirectory(LongString& out)
{
    const char* cache = getenv("XDG_CACHE_HOME");
    if (cache && *cache && cache[0] == '/') {
        out = LongString(cache);
    } else {
        const char* home = getenv("HOME");
        if (home && *home) {
            StringBuffer b;
            b << home << "/.cache";
            out = LongString(b);
        } else {
            out.Clear();
        }
    }
    if (out.IsEmpty())
        return false;
    struct stat st;
    if (stat(out.c_str(), &st) != 0)
        mkdir(out.c_str(), 0755);
    return true;
}

} // namespace adt
