#pragma once
// A path held in a fixed buffer of 4096 characters; every operation works in place and cuts
// longer results. Separators are "/"; the operations that look for separators or extensions
// first turn backslashes into slashes.

#include "adt/adt_strings.h"

namespace adt {

constexpr char DIR_SEPARATOR = '/';

class FilePath {
public:
    static constexpr int kMaxLength = 4096;

    FilePath() noexcept { _path[0] = 0; }
    FilePath(const char* path) { Assign(path); }
    FilePath(const LongString& path) { Assign(path.c_str()); }

    void Assign(const char* path) { AssignString(_path, path, kMaxLength); }
    FilePath& operator=(const char* path) { Assign(path); return *this; }

    const char* c_str() const noexcept { return _path; }
    char* data() noexcept { return _path; }
    int Length() const noexcept { return static_cast<int>(strlen(_path)); }
    bool IsEmpty() const noexcept { return _path[0] == 0; }
    operator StringView() const noexcept { return StringView(_path); }

    static bool IsRelative(const char* path);
    void Normalize() { normalize(_path); }
    void NormalizeUnix() { normalize(_path); }
    static void normalize(char* path);
    void RemovesExtraSlash(bool = true);
    void AppendSlash();
    void AppendName(const char* name);
    void AppendName(StringView name);
    void AppendName(const LongString& name) { AppendName(StringView(name)); }
    void AppendName(const StringBuffer& name) { AppendName(StringView(name)); }
    void ExtractPath();
    void ExtractName();
    static const char* GetNamePtr(const char* path);
    void ReplaceExtension(const char* ext);
    void DeleteSlash();
    static void appendSlash(LongString& path);
    static void encodeForOs(const LongString& in, LongString& out);
    static void encodeForOs(const char* in, LongString& out);
    void FullPath();
    void GetTempDirectory();
    static bool GetLocalDirectory(LongString& out);
    static bool GetAppdataDirectory(LongString& out);

private:
    char _path[kMaxLength + 1];
};

} // namespace adt
