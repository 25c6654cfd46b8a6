#pragma once
// The connection's tagged reader and writer, counting every byte into the process-wide
// traffic counters that the main loop compares between turns.

#include "adt/adt_membuf.h"
#include "adt/adt_tagged.h"

#include <cstdint>

extern uint64_t trafficIn;
extern uint64_t trafficOut;

class LoggableStreamTaggedReader : public adt::StreamTaggedReader {
public:
    using adt::StreamTaggedReader::StreamTaggedReader;

    unsigned int Read(void* dst, unsigned int size) override;
    void NextInput() override;

    // Takes over the bytes another reader has buffered but not read (what followed the
    // login in the same packet), so that nothing is lost when readers change hands.
    void adoptUnread(LoggableStreamTaggedReader& other);
    // Forgets buffered input, the adopted bytes included.
    void forget();

private:
    adt::MemoryBuffer _adopted;
};

class LoggableStreamTaggedWriter : public adt::StreamTaggedWriter {
public:
    LoggableStreamTaggedWriter(adt::OutputStream* stream, unsigned bufferSize);

    void Write(const void* data, unsigned int size) override;
    void WriteVector(const adt::IOVector* vector, int count) override;
};
