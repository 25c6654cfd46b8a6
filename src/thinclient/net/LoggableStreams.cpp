#include "net/LoggableStreams.h"

uint64_t trafficIn = 0;
uint64_t trafficOut = 0;

unsigned int LoggableStreamTaggedReader::Read(void* dst, unsigned int size)
{
    unsigned n = adt::StreamTaggedReader::Read(dst, size);
    trafficIn += n;
    return n;
}

void LoggableStreamTaggedReader::NextInput()
{
    adt::StreamTaggedReader::NextInput();
    trafficIn += input_size;
}

void LoggableStreamTaggedReader::adoptUnread(LoggableStreamTaggedReader& other)
{
    forget();
    if (other.tag_ready || other.input_size == 0)
        return;
    _adopted.Assign(other.next_input, static_cast<size_t>(other.input_size));
    other.Reset();
    next_input = _adopted.Data();
    input_size = _adopted.Size();
}

void LoggableStreamTaggedReader::forget()
{
    Reset();
    _adopted.Clear();
}

LoggableStreamTaggedWriter::LoggableStreamTaggedWriter(adt::OutputStream* stream, unsigned bufferSize)
    : adt::StreamTaggedWriter(stream)
{
    allocBuffer(bufferSize);
}

void LoggableStreamTaggedWriter::Write(const void* data, unsigned int size)
{
    adt::StreamTaggedWriter::Write(data, size);
    trafficOut += size;
}

void LoggableStreamTaggedWriter::WriteVector(const adt::IOVector* vector, int count)
{
    adt::StreamTaggedWriter::WriteVector(vector, count);
    for (int i = 0; i < count; ++i)
        trafficOut += vector[i].len;
}
