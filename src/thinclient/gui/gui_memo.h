// Multi-line text fields: the memo with scroll bars of its own and a
// pending text to which lines are appended cheaply, and the memo that
// underlines misspelled words through the spelling services of the form
// controls.
#pragma once

#include <FL/Fl_Input.H>

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "gui_copyable.h"
#include "gui_scroll.h"
#include "gui_widget.h"
#include "style_edit.h"

namespace gui {

class Memo : public Widget<Fl_Input>, public Scrollable, public IPasteInputReceiver {
 public:
  explicit Memo(const char* label);
  ~Memo() override;

  void draw() override;
  int handle(int event) override;
  int marginLeft() const override;
  int marginRight() const override;
  int marginTop() const override;
  int marginBottom() const override;
  bool canCopyText() override;
  adt::LongString copyingText() override;
  void copyAllFormats() override;
  int client_dx() const override { return marginLeft(); }
  int client_dy() const override { return marginTop(); }
  int client_dw() const override;
  int client_dh() const override;
  bool getPasteInputRect(int& x, int& y, int& w, int& lineHeight, int& cursorX, int& cursorY) override;
  void doHorzScroll(int column) override;
  void doVertScroll(int line) override;

  // Replaces a differing text: cursor and mark to 0, then the callback.
  void value(const char* text);
  const char* value() const { return Fl_Input_::value(); }
  void addTextBuf(const char* text, bool newLine);
  void clearTextBuf();
  adt::LongString textFontName() const;
  int textH();
  void updateHorzScroll();
  void updateVertScroll();
  const EditStyle& editStyle() const { return _style ? *_style : EditStyle::defaultStyleRef(); }
  int lineHeight() const;

  adt::SharedPtr<EditStyle> _style;
  adt::StringBuffer _textBuf;
  bool _textBufChanged = false;

 private:
  int cornerRadius() const;
};

// The spelling renderer of the form controls, as far as the spell memo
// uses it: splits a line into tokens, checks and draws them.
class SpellRender {
 public:
  enum { Misspelled = 6 };
  virtual ~SpellRender() {}
  virtual void split(const char* text, bool checkSpelling, bool digitHighlight, int letterHighlight) = 0;
  virtual void check() = 0;
  // Checks every token but the one at the cursor, which is still being typed.
  virtual void checkWithoutCurrent(int cursor, int count, int indent, int width, int height) = 0;
  virtual void setFont(int font, int size) = 0;
  virtual void measure(int& w, int& h, int indent, int width, int height) = 0;
  // The token under a point: false when none; its kind and text, and its
  // byte offset in the line.
  virtual bool currentToken(int x, int y, int& offset, int& kind, adt::LongString& text) = 0;
  virtual void draw(int x, int y, int w, int h, int indent, Fl_Color selection, int selStart, int selEnd,
                    int cursor) = 0;
};

// The spelling settings of a text widget and its suggestion request.
class SpellHighlighter {
 public:
  SpellHighlighter(bool checkSpelling, bool digitHighlight, int letterHighlight)
      : checkSpelling(checkSpelling), digitHighlight(digitHighlight), letterHighlight(letterHighlight) {}
  virtual ~SpellHighlighter() {}
  // Starts a request of suggestions for a word: false for an empty word or
  // while one runs.
  virtual bool getSuggestBegin(const adt::LongString& word) { return (void)word, false; }
  virtual void getSuggest(adt::Array<adt::LongString>& out) { out.clear(); }

  bool checkSpelling;
  bool digitHighlight;
  int letterHighlight;
};

// The spelling services, installed by the form controls and the spell cache.
struct SpellHooks {
  SpellHighlighter* (*createHighlighter)(bool checkSpelling, bool digitHighlight, int letterHighlight);
  // Null: the memo draws as a plain memo.
  SpellRender* (*createRender)();
  // Checks the split tokens against the spell cache now.
  void (*checkNow)(SpellRender& render);
};
SpellHooks& spellHooks();

class SpellMemo : public Memo {
 public:
  explicit SpellMemo(const char* label);
  ~SpellMemo() override;

  int handle(int event) override;
  bool drawSpell(int x, int y, int w, int h) override;

  bool hasSuggest(int x, int y, adt::Array<adt::LongString>& suggestions);
  bool getSuggestBegin();
  void getSuggest(adt::Array<adt::LongString>& suggestions);
  void replaceSuggestWord(const char* word);

  bool _typing = false;
  adt::UniquePtr<SpellHighlighter> _highlighter;
  adt::AutoPtr<SpellRender> _render;
  adt::LongString _suggestWord;
  int _suggestOffset = 0;
  int _suggestLineStart = 0;

 private:
  // The text rectangle without the margins and the shown bars.
  void textRect(int& x, int& y, int& w, int& h) const;
};

}  // namespace gui
