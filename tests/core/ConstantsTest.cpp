#include "core/Constants.h"
#include "core/FileHelpers.h"
#include "core/Hooks.h"
#include "core/NodeInfo.h"
#include "core/VersionInfo.h"

#include "CoreTestUtil.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string s(const adt::LongString& t)
{
    return t.c_str();
}

std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream b;
    b << f.rdbuf();
    return b.str();
}

} // namespace

TEST(Constants, TextPoolAndConfigurationKinds)
{
    EXPECT_EQ(s(core::getString(core::S_CANCELED_BY_USER_MESSAGE)), "Прервано пользователем");
    EXPECT_EQ(&core::getString(core::S_YES), &core::getString(core::S_YES));
    EXPECT_EQ(s(core::getString(core::S_EMPTY)), "");
    EXPECT_THROW(core::getString(static_cast<core::String>(35)), adt::Exception);

    auto* tree = core::getConfigurationTypeDescriptor(static_cast<core::ConfigurationType>(9));
    EXPECT_EQ(tree->type, 9);
    EXPECT_STREQ(tree->configName, ".дерево метаданных");
    auto* renamed = core::getConfigurationTypeDescriptor(static_cast<core::ConfigurationType>(71));
    EXPECT_STREQ(renamed->oldName, ".переменный среды скипта");
    EXPECT_EQ(core::getConfigurationTypeDescriptor(static_cast<core::ConfigurationType>(95))->type, 103);
    EXPECT_EQ(core::getConfigurationTypeDescriptor(static_cast<core::ConfigurationType>(100))->type, 0);
    EXPECT_STREQ(core::getConfigurationTypeDescriptor(static_cast<core::ConfigurationType>(109))->configName,
                 ".настройки приложения");
    auto* past = core::getConfigurationTypeDescriptor(static_cast<core::ConfigurationType>(112));
    EXPECT_EQ(past->configName, nullptr);
    EXPECT_STREQ(core::localHostConfigurationNames()[3], "AssemblyWorkingCopyList");
    EXPECT_EQ(core::localHostConfigurationNames()[4], nullptr);

    EXPECT_TRUE(core::isSilentText("silent"));
    EXPECT_TRUE(core::isSilentText("x [$!|@#2] y"));
    EXPECT_FALSE(core::isSilentText(nullptr));
}

TEST(FileFilters, PairsOfDescriptionsAndExtensions)
{
    adt::LongString filter("Text|*.txt;*.log|All|*");
    adt::StringBuffer exts;
    adt::Array<adt::StringBuffer, false> tips;
    core::findExtsAndTips(&filter, &exts, tips);
    EXPECT_EQ(std::string(exts.c_str()), "txt,log;*");
    ASSERT_EQ(tips.count(), 2u);
    EXPECT_EQ(std::string(tips[1].c_str()), "All");

    adt::LongString tar("Archive|*.tar.gz");
    adt::StringBuffer tarExts;
    adt::Array<adt::StringBuffer, false> tarTips;
    core::findExtsAndTips(&tar, &tarExts, tarTips);
    EXPECT_EQ(std::string(tarExts.c_str()), "tar.gz");

    for (const char* bad : {"Text|*.txt|All", "Text|"}) {
        adt::LongString f(bad);
        adt::StringBuffer e;
        adt::Array<adt::StringBuffer, false> t;
        try {
            core::findExtsAndTips(&f, &e, t);
            FAIL() << bad;
        } catch (const adt::Exception& ex) {
            EXPECT_NE(std::string(ex.what()).find(std::string("Получено: \"") + bad + "\""), std::string::npos);
        }
    }
}

namespace {

std::string dialogAnswer;
int dialogResult = 1;
std::vector<std::string> dialogNames;

int fakeDialog(const char*, const char*, const char* name, const char**, int, adt::LongString& chosen, unsigned*,
               const char*, int)
{
    dialogNames.push_back(name);
    chosen = dialogAnswer.c_str();
    return dialogResult;
}

void writeHello(adt::MemoryBuffer& data, adt::LongString)
{
    data.Assign("hello", 5);
}

void writeAndFail(adt::MemoryBuffer& data, adt::LongString)
{
    data.Assign("half", 4);
    throw adt::Exception("writer failed");
}

} // namespace

TEST(SaveToFile, ReplacesOnlyWhenTheNewFileIsComplete)
{
    velt::test::TempHome home;
    core::hooks::saveFileDialog = fakeDialog;
    core::hooks::saveFileDialogError = [] { return "portal gone"; };

    dialogAnswer = home.file("out.XML");
    dialogResult = 1;
    core::saveToFile(adt::LongString("/x/a:b*c"), adt::LongString("XML|*.xml"), adt::LongString(".xml"), writeHello);
    EXPECT_EQ(dialogNames.back(), "a_b_c");
    EXPECT_EQ(readFile(home.file("out.XML")), "hello"); // the extension differs only in case

    dialogAnswer = home.file("out.txt");
    core::saveToFile(adt::LongString("a"), adt::LongString("XML|*.xml"), adt::LongString(".xml"), writeHello);
    EXPECT_EQ(readFile(home.file("out.txt.xml")), "hello");

    // A writer that fails leaves the old file alone and the failure reaches the caller.
    dialogAnswer = home.file("out.XML");
    EXPECT_THROW(core::saveToFile(adt::LongString("a"), adt::LongString("XML|*.xml"), writeAndFail), adt::Exception);
    EXPECT_EQ(readFile(home.file("out.XML")), "hello");

    // A folder that cannot be written is reported, not only logged.
    mkdir(home.file("ro").c_str(), 0500);
    dialogAnswer = home.file("ro/file.xml");
    if (geteuid() != 0)
        EXPECT_THROW(core::saveToFile(adt::LongString("a"), adt::LongString("XML|*.xml"), writeHello), adt::Exception);

    dialogResult = 2; // cancelled
    EXPECT_NO_THROW(core::saveToFile(adt::LongString("a"), adt::LongString("XML|*.xml"), writeAndFail));
    dialogResult = 0;
    coretest::LogCapture log;
    EXPECT_THROW(core::saveToFile(adt::LongString("a"), adt::LongString("XML|*.xml"), writeHello), adt::Exception);
    EXPECT_TRUE(log.contains("portal gone", adt::Err));
    core::hooks::resetAll();
}

TEST(SaveToFile, KeepsTheModeOfTheFileItReplaces)
{
    velt::test::TempHome home;
    std::string path = home.file("kept");
    { std::ofstream(path) << "old"; }
    chmod(path.c_str(), 0640);
    adt::MemoryBuffer data;
    data.Assign("new", 3);
    core::writeFileReplacing(path.c_str(), data);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(path), "new");
}

TEST(Paths, CleaningAndIds)
{
    char name[] = "a:b*c\x01|d";
    core::modifyInvalidPathChars(name);
    EXPECT_STREQ(name, "a_b_cx_d");
    EXPECT_THROW(core::modifyInvalidPathChars(nullptr), adt::Exception);
    EXPECT_EQ(s(core::encodePathForOS(adt::LongString("a\\b/c"))), "a/b/c");

    adt::LongString id("id 123abc");
    double v = -1;
    EXPECT_TRUE(core::parseID(id, v));
    EXPECT_EQ(v, 123);
    adt::LongString none("abc");
    EXPECT_FALSE(core::parseID(none, v));
    EXPECT_EQ(v, 0);

    EXPECT_EQ(s(core::getTypeName(typeid(core::NodeInfo))), "core::NodeInfo");
    EXPECT_EQ(s(core::getTypeName(typeid(core::NodeInfo))), "core::NodeInfo");
}

TEST(VersionInfo, ParseAndSplit)
{
    core::VersionInfo v;
    v.parse("6.3.12r45");
    EXPECT_EQ(v.major, 6);
    EXPECT_EQ(v.minor, 3);
    EXPECT_EQ(v.build, 12);
    EXPECT_EQ(s(v.letters), "r");
    EXPECT_EQ(v.revision, 45);
    v.parse("v6.12");
    EXPECT_EQ(v.major, 6);
    EXPECT_EQ(v.minor, 0);
    EXPECT_EQ(v.build, 12);
    v.parse("none");
    EXPECT_EQ(v.major + v.minor + v.build, 0);
    EXPECT_EQ(s(v.letters), "r");

    adt::LongString prefix, number, rest;
    EXPECT_FALSE(core::VersionInfo::split("v6.3.12", prefix, number, rest));
    EXPECT_EQ(s(prefix), "v");
    EXPECT_EQ(s(number), "6.3.12");
    EXPECT_TRUE(core::VersionInfo::split("client-6.3.12-x64", prefix, number, rest));
    EXPECT_EQ(s(rest), "-x64");
    EXPECT_EQ(strlen(core::VersionInfo::commit_string()), 40u);
}

TEST(ProductUpdateInfo, ReadsTheOfferAndWritesTheRequest)
{
    adt::MemoryTaggedWriter w;
    w.Put(1, int32_t(6));
    w.Put(2, int32_t(3));
    w.Put(3, int32_t(12));
    w.PutRaw(5, "\xcf\xf0", 2); // CP1251 "Пр"
    adt::MemoryTaggedWriter list;
    list.Put(1, int32_t(10));
    list.Put(2, int32_t(11));
    list.PutUtf8(12, adt::LongString("файл"));
    w.Put(7, list);
    adt::MemoryTaggedWriter descriptor;
    descriptor.PutAnsiChars(4, "b");
    descriptor.Put(5, int32_t(77));
    w.Put(10, descriptor);
    w.PutEmpty(6);
    w.Put(2, int32_t(99)); // after the end mark: not read
    adt::MemoryBuffer bytes;
    w.AssignTo(bytes);

    core::ProductUpdateInfo info;
    info.utf8Text = "kept";
    adt::TaggedBufferReader r(bytes);
    info.load(r);
    EXPECT_TRUE(info.loaded);
    EXPECT_TRUE(info.present);
    EXPECT_EQ(info.version.minor, 3);
    EXPECT_EQ(info.version.revision, 77);
    EXPECT_EQ(s(info.version.letters), "b");
    ASSERT_EQ(info.entries.count(), 1u);
    EXPECT_EQ(info.entries[0].numbers[1], 11);
    EXPECT_EQ(s(info.entries[0].text), "файл");
    EXPECT_EQ(s(info.utf8Text), "kept");

    adt::MemoryTaggedWriter out;
    info.storeForUpadate(out);
    adt::MemoryBuffer sent;
    out.AssignTo(sent);
    adt::TaggedBufferReader back(sent);
    EXPECT_EQ(back.NextTag(), 5);
    char ansi[2];
    back.GetRaw(ansi, 2);
    EXPECT_EQ(back.NextTag(), 1);
}

TEST(NodeInfo, ClearAssignAndText)
{
    core::NodeInfo a;
    a.id = 42;
    a.name = "Отчёт";
    a.nodeIdList.pushBack(7);
    a.flag70 = true;
    core::NodeInfo b;
    b.assign(a);
    EXPECT_EQ(s(b.toString()), "[42] Отчёт");
    EXPECT_EQ(b.nodeIdList.count(), 1u);
    b.clear();
    EXPECT_EQ(b.id, 0);
    EXPECT_TRUE(b.name.IsEmpty());
    EXPECT_TRUE(b.nodeIdList.isEmpty());
    EXPECT_FALSE(b.flag70);
}
