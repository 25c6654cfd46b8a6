#include "common/ProductDescriptor.h"

namespace {

enum : adt::Tag {
    TagProductName = 1,
    TagOperatingSystem = 2,
    TagArchitecture = 3,
    TagCodeLetter = 4,
    TagCodeNumber = 5,
};

} // namespace

const ProductDescriptorRec productDescriptor = {"velt-client", "linux", "x64", "lin", "r", 21};

void ProductDescriptorRec::store(adt::TaggedWriter& writer) const
{
    writer.PutAnsiChars(TagProductName, productName);
    writer.PutAnsiChars(TagOperatingSystem, operatingSystem);
    writer.PutAnsiChars(TagArchitecture, architecture);
    if (!codeLetter)
        return;
    if (*codeLetter) {
        writer.PutAnsiChars(TagCodeLetter, codeLetter);
        writer.Put(TagCodeNumber, codeNumber);
    } else if (codeNumber != 0) {
        writer.Put(TagCodeNumber, codeNumber);
    }
}

void ProductDescriptorRec::storeTo(unsigned char tag, adt::TaggedWriter& writer) const
{
    adt::MemoryTaggedWriter nested;
    store(nested);
    writer.Put(tag, nested);
}

void ProductDescriptorRec::appendTo(adt::StringBuffer& buffer) const
{
    buffer.Append(platformCode);
}

void ProductDescriptor::load(adt::TaggedReader& reader)
{
    while (adt::Tag tag = reader.NextTag()) {
        switch (tag) {
        case TagProductName:
            reader.GetAnsi(productName);
            break;
        case TagOperatingSystem:
            reader.GetAnsi(operatingSystem);
            break;
        case TagArchitecture:
            reader.GetAnsi(architecture);
            break;
        case TagCodeLetter:
            reader.GetAnsi(codeLetter);
            break;
        case TagCodeNumber:
            reader.Get(codeNumber);
            break;
        default:
            break;
        }
    }
}

void ProductDescriptor::loadFrom(unsigned char tag, adt::TaggedReader& reader)
{
    adt::MemoryTaggedReader nested;
    reader.Get(tag, nested);
    load(nested);
}
