// Text measuring in logical pixels, fonts selected by pixel height, and the
// font registry's services behind a hook table.
#pragma once

class Font;

namespace gui {

// What the toolkit needs of the font registry. The default is a stand-in
// with fixed metrics until the registry installs its own.
struct FontHooks {
  // The checked font of a number; an unknown number answers for font 0.
  Font* (*byNumber)(int number);
  // The font of the same family at a size and style.
  Font* (*withSize)(Font* font, int size, int style);
  // The font of the same family at an exact pixel height (size 0).
  Font* (*atHeight)(Font* font, int height, int style);
  // The built-in system font at a size, or at a pixel height.
  Font* (*system)(int size, int style);
  Font* (*systemAtHeight)(int height, int style);
  int (*number)(Font* font);
  int (*size)(Font* font);
  int (*style)(Font* font);
  double (*height)(Font* font);
  bool (*pending)(Font* font);
  int (*lineHeight)(Font* font);
  int (*descent)(Font* font);
  int (*textWidth)(Font* font, const char* text, int n, int offset, double scale);
  double (*textDoubleWidth)(Font* font, const char* text, int n, int offset, double scale);
  double (*textWidthInLine)(Font* font, const char* text, int n, double& width, double& pen, bool newLine);
  bool (*updateForEllipsis)(Font* font, char* buffer, int& length, int maxLen, int width, const char* ellipsis,
                            int ellipsisLen);
  bool (*existUnknownGlyph)(Font* font, const char* text, int n);
  // Height and internal leading of the vector face; false without one.
  bool (*vectorFace)(Font* font, double& height, double& internalLeading);
};
FontHooks& fontHooks();
// Puts the stand-in back (tests).
void resetFontHooks();

Font* current_font();
bool current_font_at_char_size();

void set_font_charSize(int face, int charSize);
void set_font_charSize(int face, int charSize, int style);
bool get_font_charSize(int& charSize);
int textWidthEx(const char* text, int n, double scale);
double textDoubleWidth(const char* text, int n, double scale);
double textWidthInLine(const char* text, int n, double& width, double& pen, bool newLine);
double textWidthInLine(const char* text, double& width, double& pen, bool newLine);
bool updateForEllipsis(char* buffer, int& length, int maxLen, int width, const char* ellipsis, int ellipsisLen);
bool existUnknownGlyph(const char* text, int n);
double internalLeading();
double internalHeight();
double internalLeading(Font* font);
double internalHeight(Font* font);

}  // namespace gui

extern Font* sdl_currentFont;
extern bool sdl_currentFont_atCharSize;
