#include "common/ZipEntry.h"

#include "adt/adt_exception.h"

namespace zip {

bool ZipEntry::hasSafeName() const
{
    const char* p = name.c_str();
    int len = name.Length();
    if (len == 0 || static_cast<int>(strlen(p)) != len)
        return false;
    if (p[0] == '/' || p[0] == '\\')
        return false;
    if (len >= 2 && p[1] == ':')
        return false;
    // Components split at either separator; ".." anywhere climbs out.
    int start = 0;
    for (int i = 0; i <= len; ++i) {
        if (i == len || p[i] == '/' || p[i] == '\\') {
            if (i - start == 2 && p[start] == '.' && p[start + 1] == '.')
                return false;
            start = i + 1;
        }
    }
    return true;
}

const adt::LongString& ZipEntry::checkedName() const
{
    if (!hasSafeName()) {
        adt::StringBuffer text;
        text << "Zip: недопустимое имя файла в архиве: \"";
        // Show the name up to a NUL only: the message is text.
        text << name.c_str() << "\"";
        throw adt::Exception(text.c_str());
    }
    return name;
}

} // namespace zip
