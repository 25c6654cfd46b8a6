#pragma once
// A started font registry over the build's fonts and the fixture fontconfig
// configuration, with a fake server that records requests and lets a test
// answer them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <FL/Enumerations.H>

#include "adt/adt_tagged.h"
#include "font_fixture.h"
#include "font_manager.h"

extern int fl_pixel_width;

namespace velt::test {

struct FakeRequest {
    int code;
    std::string name; // tag 2 of the body
    std::vector<int> ids; // tags 1 of the body
    gui::ServerReceiver* receiver;
};

struct FakeServer {
    static std::vector<FakeRequest>& requests()
    {
        static std::vector<FakeRequest> r;
        return r;
    }
    static bool& loggedIn()
    {
        static bool v = true;
        return v;
    }
    static bool isLoggedIn() { return loggedIn(); }
    static bool send(int code, const adt::MemoryBuffer& body, gui::ServerReceiver* receiver)
    {
        FakeRequest r{code, {}, {}, receiver};
        adt::TaggedBufferReader rd(body);
        while (adt::Tag t = rd.NextTag()) {
            if (t == 2) {
                adt::LongString s;
                rd.GetUtf8(s);
                r.name = s.c_str();
            } else if (t == 1) {
                int32_t id = 0;
                rd.GetRaw(&id, 4);
                r.ids.push_back(id);
            }
        }
        requests().push_back(r);
        return true;
    }
    static std::vector<FakeRequest> named(const std::string& name)
    {
        std::vector<FakeRequest> out;
        for (auto& r : requests())
            if (r.name == name) out.push_back(r);
        return out;
    }
};

// A tagged answer stream built element by element.
struct Answer {
    adt::MemoryTaggedWriter w;
    Answer& raw(int tag, const void* data, size_t n)
    {
        w.PutRaw((adt::Tag)tag, data, n);
        return *this;
    }
    Answer& text(int tag, const std::string& s) { return raw(tag, s.data(), s.size()); }
    Answer& id(int v)
    {
        int32_t x = v;
        return raw(1, &x, 4);
    }
    adt::MemoryBuffer bytes()
    {
        adt::MemoryBuffer b;
        w.Flush();
        w.AssignTo(b);
        return b;
    }
};

inline std::string readFile(const std::string& path)
{
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("FONTCONFIG_FILE", (buildRoot() + "/test-fonts/fonts.conf").c_str(), 1);
        fl_pixel_width = 1;
        savedNormalSize = FL_NORMAL_SIZE;
        gui::resetFontSystem();
        savedServer = gui::serverHooks();
        gui::serverHooks() = gui::ServerHooks{FakeServer::isLoggedIn, FakeServer::send};
        FakeServer::requests().clear();
        FakeServer::loggedIn() = true;
        gui::startFontSystem(buildRoot().c_str());
    }
    void TearDown() override
    {
        gui::resetFontSystem();
        gui::serverHooks() = savedServer;
        FakeServer::requests().clear();
        fl_pixel_width = 1;
        FL_NORMAL_SIZE = savedNormalSize;
    }
    // Answers the server's configuration request with `text` (or an error).
    void answerConfiguration(const std::string& text)
    {
        Answer a;
        a.text(3, text);
        fontFileCache.requestComplete(a.bytes());
    }

    gui::ServerHooks savedServer{};
    int savedNormalSize = 10;
};

} // namespace velt::test
