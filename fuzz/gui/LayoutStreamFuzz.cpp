// Stored layouts of form descriptions: the first byte picks the layout type,
// the rest is the stream a form would hold: element 1 the layout, elements
// 2 the rankings of up to eight children. Each is loaded, stored again and
// a layout pass is run over children carrying the loaded rankings. Damaged
// input may only end in the tagged reader's own exception.
#include <FL/Fl_Group.H>
#include <stdint.h>

#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_membuf.h"
#include "adt/adt_tagged.h"
#include "gui_group.h"

namespace {

class Child : public gui::Widget<Fl_Widget> {
public:
    explicit Child(int i) : gui::Widget<Fl_Widget>(nullptr, gui::wsNone) { size(10 + i * 7, 8 + i * 3); }
    void draw() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    gui::Layout* layout = gui::createLayout(gui::LayoutType(data[0] % 4));
    gui::Group group;
    group.resize(0, 0, 300, 200);
    if (layout) group.setLayout(layout);
    std::vector<Child*> children;
    try {
        adt::TaggedBufferReader r(data + 1, size - 1);
        while (adt::Tag tag = r.NextTag()) {
            adt::MemoryTaggedReader nested;
            if (tag == 1 && layout) {
                r.Get(nested);
                layout->load(nested);
            } else if (tag == 2 && children.size() < 8) {
                r.Get(nested);
                Child* c = new Child((int)children.size());
                group << c;
                children.push_back(c);
                c->rank()->load(nested);
            }
        }
    } catch (const adt::Exception&) {
    }
    if (layout) {
        adt::MemoryTaggedWriter w;
        layout->storeTo(90, w);
        adt::MemoryBuffer stored;
        w.AssignTo(stored);
        adt::TaggedBufferReader again(stored);
        if (again.NextTag() == 90 && again.NextTag() == 202) {
            adt::MemoryTaggedReader nested;
            again.Get(nested);
            gui::Layout* copy = gui::createLayout(layout->layoutType());
            copy->load(nested);
            delete copy;
        }
        for (int pass = 0; pass < 2; pass++) layout->layout(&group);
    }
    for (Child* c : children) {
        adt::MemoryTaggedWriter w;
        c->ranking()->store(w);
    }
    return 0;
}
