#pragma once
// Identity of this client build: sent to the server when a connection
// starts, compared with the server's update offers, shown in a few texts.

#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

struct ProductDescriptorRec {
    const char* productName;
    const char* operatingSystem;
    const char* architecture;
    const char* platformCode; // shown in texts, never stored
    const char* codeLetter;
    int32_t codeNumber;

    void store(adt::TaggedWriter& writer) const;
    void storeTo(unsigned char tag, adt::TaggedWriter& writer) const;
    void appendTo(adt::StringBuffer& buffer) const;
};

extern const ProductDescriptorRec productDescriptor;

// A descriptor as read from a stream (the server's update offers).
struct ProductDescriptor {
    adt::LongString productName;
    adt::LongString operatingSystem;
    adt::LongString architecture;
    adt::LongString codeLetter;
    int32_t codeNumber = 0;

    void load(adt::TaggedReader& reader);
    void loadFrom(unsigned char tag, adt::TaggedReader& reader);
};
