#pragma once
// Vocabulary for showing tagged streams as text (a debugging aid): for one
// kind of stream, what each tag is called, how its payload reads as text,
// which stream is nested in it, which follows it and which element ends its
// group. The formatters turn one element's payload into readable text.

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

class TaggedStreamDescriptor;

// Reads the current element of the reader and appends its text.
typedef void (*TagValueFormatter)(adt::TaggedReader& reader, adt::StringBuffer& out);

class TagDescriptor : public adt::RcObject {
public:
    explicit TagDescriptor(adt::Tag t) : tag(t) {}

    adt::Tag tag;
    adt::LongString name;
    TagValueFormatter value = nullptr;
    adt::SharedPtr<TaggedStreamDescriptor> stream;
    adt::SharedPtr<TaggedStreamDescriptor> nextStream;
    adt::SharedPtr<TagDescriptor> endTag;
};

class TaggedStreamDescriptor : public adt::RcObject {
public:
    TaggedStreamDescriptor& add(unsigned char tag, const char* name);
    TaggedStreamDescriptor& modify(unsigned char tag);
    TaggedStreamDescriptor& value(TagValueFormatter formatter);
    TaggedStreamDescriptor& stream(adt::SharedPtr<TaggedStreamDescriptor> nested);
    TaggedStreamDescriptor& nextStream(adt::SharedPtr<TaggedStreamDescriptor> next);
    TaggedStreamDescriptor& endTag(adt::SharedPtr<TagDescriptor> end);

    // A new empty descriptor that this one keeps alive.
    adt::SharedPtr<TaggedStreamDescriptor> newStream();

    // The descriptor of a tag, or null.
    adt::SharedPtr<TagDescriptor> find(unsigned char tag) const;
    // The descriptor the builder operations act on (null after modify of an unknown tag).
    const adt::SharedPtr<TagDescriptor>& current() const { return _current; }

private:
    struct TagTraits {
        using ItemType = adt::SharedPtr<TagDescriptor>;
        using KeyType = unsigned char;
        static uint32_t HashKey(const KeyType& key) { return key; }
        static KeyType GetKey(const ItemType& item) { return item->tag; }
        static bool MatchKey(const ItemType& item, const KeyType& key) { return item->tag == key; }
    };

    adt::HashTable<TagTraits> _tags;
    adt::Array<adt::SharedPtr<TaggedStreamDescriptor>> _streams;
    adt::SharedPtr<TagDescriptor> _current;
};

void tagEmpty(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagInt32(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagUint32(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagHex32(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagInt64(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagUint64(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagDouble(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagDate(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagAnsi(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagString(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagUnicode(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagByte(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagBool(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagRaw(adt::TaggedReader& reader, adt::StringBuffer& out);
void tagRawHex(adt::TaggedReader& reader, adt::StringBuffer& out);

// Appends the text between double quotes with control characters, quotes
// and stray bytes escaped; multi-byte UTF-8 sequences stay as they are.
void addEscaped(adt::StringBuffer& out, adt::StringView text);
