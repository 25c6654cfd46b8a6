#pragma once
// A small owner of the grid with a table of cells, a fake main loop and the
// recording painter, shared by the grid tests.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "gui/fltk/toolkit_fixture.h"
#include "gui_draw.h"
#include "gui_grid.h"
#include "gui_inplace_edit.h"
#include "gui_system.h"
#include "support/FakeClock.h"
#include "support/PaintRaster.h"

namespace velt::test {

// A grid over a table of texts; it records the cells it was asked to draw.
class TableGrid : public gui::Grid {
public:
    explicit TableGrid(int rows = 0, int cols = 0, bool tree = false) : gui::Grid(nullptr, tree)
    {
        resize(0, 0, 400, 300);
        for (int c = 0; c < cols; c++)
            addColumn("Столбец " + std::to_string(c + 1), 60);
        setRows(rows);
    }
    gui::GridColumn& addColumn(const std::string& title, int width, gui::GridColumnList* list = nullptr,
                               gui::GridColumn* parent = nullptr)
    {
        gui::GridColumn* c = new gui::GridColumn(adt::SharedPtr<gui::GridColumn>(parent));
        c->title(title.c_str());
        c->_width = width;
        c->_id = ++lastId;
        (list ? *list : _columns).add(c);
        return *c;
    }
    void setRows(int rows)
    {
        _rowCount = rows;
        cells.resize(size_t(rows));
    }
    std::string cell(int col, int row) const
    {
        if (row < 0 || size_t(row) >= cells.size()) return {};
        const auto& r = cells[size_t(row)];
        if (size_t(col) < r.size()) return r[size_t(col)];
        return "r" + std::to_string(row) + "c" + std::to_string(col);
    }
    // Lays out as the window would: every reason pending.
    void fullLayout()
    {
        relayout(0xff);
        layout();
    }
    void drawDataCell(adt::SharedPtr<gui::GridColumn>&, unsigned char state, int col, int row, int x, int y, int w,
                      int h) override
    {
        drawn.push_back({col, row, state, x, y, w, h});
        fl_color(labelcolor());
        gui::draw_text(cell(col, row).c_str(), x + 2, y, w - 4, h, 0x44, false);
    }
    void notifyCellSelected() override { selections++; }
    // The state a cell was drawn with; -1 when it was not drawn.
    int stateOf(int col, int row) const
    {
        for (const Drawn& d : drawn)
            if (d.col == col && d.row == row) return d.state;
        return -1;
    }
    int rowHeight(int row) override
    {
        if (size_t(row) < heights.size() && heights[size_t(row)] > 0) return heights[size_t(row)];
        return gui::Grid::rowHeight(row);
    }

    struct Drawn {
        int col, row;
        unsigned char state;
        int x, y, w, h;
    };
    std::vector<std::vector<std::string>> cells;
    std::vector<int> heights;
    std::vector<Drawn> drawn;
    int selections = 0;
    int lastId = 0;
};

// Advances the clock seam and the main loop's tick, and runs due timeouts.
class FakeLoop {
public:
    FakeLoop()
    {
        frameTick = 100000;
        GuiMainLoopProcessTimers();
    }
    void turn(int ms = 1)
    {
        clock.advance(ms);
        frameTick += uint32_t(ms);
        GuiMainLoopProcessTimers();
    }
    FakeClock clock;
};

class GridTest : public ToolkitTest {
protected:
    void TearDown() override
    {
        Fl::e_state = 0;
        Fl::e_dy = Fl::e_dx = 0;
        ToolkitTest::TearDown();
    }
    FakeLoop loop;
};

} // namespace velt::test
