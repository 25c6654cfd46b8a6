// The request history: trimming by count and memory with its pool, matching entries by
// id, dumps, the stored form, and bodies that carry credentials never kept.
#include "RequestTestSupport.h"

#include "core/RequestInspector.h"

#include "common/ZipReader.h"
#include "common/ZipWriter.h"

#include "adt/adt_log.h"

#include <mutex>
#include <vector>

namespace {

std::vector<std::string> g_lines;

void captureLog(adt::LogLevel, const char* text)
{
    g_lines.push_back(text);
}

PerformanceRequestStat stat(int32_t id, int32_t code = 10)
{
    PerformanceRequestStat s{};
    s.id = id;
    s.code = code;
    s.createdAt = 100;
    s.changedAt = 140;
    return s;
}

adt::MemoryBuffer buffer(const std::string& text)
{
    adt::MemoryBuffer b;
    b.Assign(text.data(), text.size());
    return b;
}

class Inspector : public ::testing::Test {
protected:
    void TearDown() override
    {
        RequestInspector::requestLimit(8096);
        RequestInspector::requestMemoryLimit(64);
        RequestInspector::keepAllRequestParams(false);
    }
    // A request that runs through all three lists.
    void finish(RequestInspector& in, int32_t id, int32_t code = 10, const std::string& body = "body")
    {
        adt::MemoryBuffer params = buffer(body);
        Query q;
        in.requestCreated(stat(id, code));
        in.requestExecuted(1, stat(id, code), params, q, "note");
        in.requestReady(1, stat(id, code), params, nullptr, "note", nullptr);
    }
};

} // namespace

TEST_F(Inspector, TrimmingRecyclesIntoThePoolOrDeletes)
{
    RequestInspector in;
    EXPECT_EQ(in.poolCount(), 10u);
    RequestInspector::requestLimit(2);
    for (int id = 1; id <= 3; ++id)
        finish(in, id);
    // The pool held more than the limit: the evicted entry is deleted.
    EXPECT_EQ(in.readyCount(), 2u);
    EXPECT_EQ(in.poolCount(), 7u);

    RequestInspector::requestLimit(20);
    RequestInspector::requestMemoryLimit(0);
    finish(in, 4);
    // Memory limit 0 trims at once; the pool (6 after the take) takes everything back.
    EXPECT_EQ(in.readyCount(), 0u);
    EXPECT_EQ(in.readyMemory(), 0);
    EXPECT_EQ(in.poolCount(), 9u);
}

TEST_F(Inspector, EntriesMoveByIdAndAResentRequestGetsASecondEntry)
{
    RequestInspector in;
    Query q;
    adt::MemoryBuffer none;
    in.requestCreated(stat(5));
    in.requestExecuted(0, stat(5), none, q, "");
    in.requestExecuted(0, stat(6), none, q, ""); // the same request sent again under id 6
    EXPECT_EQ(in.executedCount(), 2u);
    in.requestReady(0, stat(6), none, "сбой", "текст", "след");
    EXPECT_EQ(in.executedCount(), 1u);
    EXPECT_EQ(in.readyCount(), 1u);
    in.requestCreated(stat(7));
    in.requestNotSended(stat(7));
    EXPECT_EQ(in.createdCount(), 0u);

    RequestInspectorSlice slice;
    in.getRequestInspectorSlice(slice, true);
    ASSERT_EQ(slice.all.count(), 2u);
    EXPECT_EQ(slice.all[0]->id, 6);
    EXPECT_EQ(std::string(slice.all[0]->note.c_str()), "текст\nслед");
    EXPECT_EQ(slice.all[0]->flags & (RequestInspecting::FAILED | RequestInspecting::HAS_ERROR),
              RequestInspecting::FAILED | RequestInspecting::HAS_ERROR);
    EXPECT_EQ(slice.all[1]->listKind, 1);
}

TEST_F(Inspector, TimesDumpsAndRequestNumbers)
{
    EXPECT_EQ(RequestInspecting::time(100, 0), 0u);
    EXPECT_EQ(RequestInspecting::time(100, 40), 59u);
    EXPECT_EQ(RequestInspecting::time(40, 100), 60u);

    RequestInspector in;
    finish(in, 1, 31);
    in.traceLabel("метка", 9);
    PerformanceRequestStat audit = stat(3, 112);
    audit.tableId = 55;
    in.requestCreated(audit);
    in.requestRemoved(0, audit);
    RequestInspectorSlice slice;
    in.getRequestInspectorSlice(slice, false);
    adt::Array<int> numbers;
    slice.getRequestNos(numbers);
    ASSERT_EQ(numbers.count(), 1u);
    EXPECT_EQ(numbers[0], 1);

    g_lines.clear();
    adt::SetLogWriter(captureLog);
    slice.dump(0);
    size_t all = g_lines.size();
    g_lines.clear();
    slice.dump(55);
    adt::SetLogWriter(nullptr);
    EXPECT_EQ(all, 3u);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find(" rq: 112 "), std::string::npos) << g_lines[0];
    EXPECT_EQ(g_lines[0].rfind("rql: 3 rq: 112", 0), 0u) << g_lines[0];
}

TEST_F(Inspector, CredentialBodiesAreNeverKept)
{
    RequestInspector::keepAllRequestParams(true);
    RequestInspector in;
    for (int code : {106, 537, 538, 20})
        finish(in, code, code, "password=secret");
    Query q;
    static const char body[] = "new-password";
    q.body = body;
    q.bodySize = sizeof body;
    adt::MemoryBuffer none;
    in.requestCreated(stat(900, 106));
    in.requestExecuted(0, stat(900, 106), none, q, "");
    in.requestReady(0, stat(900, 106), none, nullptr, "", nullptr);
    finish(in, 901, 10, "plain");

    RequestInspectorSlice slice;
    in.getRequestInspectorSlice(slice, true);
    adt::MemoryBuffer stored;
    adt::TaggedBufferWriter w(stored);
    RequestInspectorSlice::store(slice.all, w, adt::DateTime(45000.5), 123);
    w.Flush();
    std::string bytes(reinterpret_cast<const char*>(stored.Data()), stored.Size());
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    EXPECT_EQ(bytes.find("new-password"), std::string::npos);
    EXPECT_NE(bytes.find("plain"), std::string::npos);
    for (const auto& e : slice.all)
        EXPECT_EQ(e->params.IsEmpty(), e->code != 10) << e->code;
}

TEST_F(Inspector, StoredFormAndZip)
{
    RequestInspector in;
    adt::MemoryBuffer none;
    Query q;
    in.requestCreated(stat(1));
    in.requestExecuted(2.5, stat(1), none, q, "");
    in.requestReady(2.5, stat(1), none, nullptr, "", nullptr);
    RequestInspectorSlice slice;
    in.getRequestInspectorSlice(slice, true);
    adt::MemoryBuffer stored;
    adt::TaggedBufferWriter w(stored);
    RequestInspectorSlice::store(slice.all, w, adt::DateTime(45000.5), 123);
    w.Flush();
    adt::TaggedBufferReader r(stored);
    ASSERT_EQ(r.NextTag(), 1);
    adt::MemoryTaggedReader entry;
    r.Get(entry);
    std::vector<int> tags;
    while (adt::Tag t = entry.NextTag())
        tags.push_back(t);
    std::vector<int> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 37, 38, 23,
                             25, 29, 30, 31, 33, 34, 35, 36};
    EXPECT_EQ(tags, want);
    ASSERT_EQ(r.NextTag(), 2);
    ASSERT_EQ(r.CurrentTagSize(), 8u);

    adt::MemoryBuffer zipBytes;
    {
        zip::ZipWriter zw(zipBytes, adt::LongString(), true);
        storeRQLToZip(slice.all, zw);
        zw.finish();
    }
    zip::ZipReader zr(std::move(zipBytes), adt::LongString());
    EXPECT_GE(zr.indexOfEntry(adt::LongString(".data")), 0);
    adt::MemoryBuffer readme;
    zr.getContentEntryByName(adt::LongString(".readme.txt"), readme);
    std::string text(reinterpret_cast<const char*>(readme.Data()), readme.Size());
    EXPECT_NE(text.find("\xCA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xE7\xE0\xEF\xF0\xEE\xF1\xEE\xE2: 1"),
              std::string::npos); // "Количество запросов: 1" in CP1251
}
