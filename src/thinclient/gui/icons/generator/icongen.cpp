// Writes the built-in icons as C++ data: placeholder pictures with the ids,
// bitmap sizes and formats of the built-in table, and the message-box icons.
// Each placeholder is a tinted tile showing the last two digits of its id;
// ICO bitmaps are the same picture rendered by the SVG renderer.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "adt/adt_strings.h"
#include "common/svg_renderer.h"

namespace {

struct Entry {
  int id;
  std::vector<int> ico;  // bitmap edges
  bool svg;
};

// The table order and the formats of every built-in icon.
std::vector<Entry> table() {
  static const int order[] = {
      3501, 3511, 3541, 3561, 3571, 3581, 3592, 3600, 7112, 7114, 7115, 2001, 2002, 2102, 2103, 2112, 2135, 2152,
      2153, 2154, 2155, 2156, 2162, 3004, 1001, 1011, 1012, 1013, 1015, 1016, 1019, 1023, 1052, 1054, 1055, 1060,
      1070, 1071, 1076, 2606, 2609, 2204, 2210, 3204, 3211, 3224, 3253, 3254, 3257, 3293, 3294, 3296, 3298, 3299,
      4200, 4201, 3499, 3301, 3311, 3320, 3328, 3330, 3467, 3470, 3471, 3480, 3482, 3483, 3488, 3495, 3496, 9031,
      9032, 9043, 9044, 9059, 9261, 2501, 2507, 2515, 2516, 2422, 2452, 2479, 1120, 4100, 21,   101,  102,  103,
      107,  109,  110,  10,   11,   14,   111,  112,  113,  115,  120,  15,   17,   18,   19,   2,    20,   205,
      252,  254,  281,  26,   3,    4,    45,   49,   54,   7,    8,    403,  422,  423,  424,  425,  426,  427,
      428,  429,  430,  431,  432,  433,  434,  435,  436,  437,  438,  439,  8001, 3787, 2610, 667,  668,  669,
      3906, 1020, 9006, 9066, 4271, 4272, 4273, 4274, 4275, 4276, 4277, 4278, 4279, 4280, 4281, 4282, 4283, 4284,
      4285, 4286, 4287, 4288, 4289, 4290, 4291, 4292, 4293, 4294, 4295, 4296, 4297, 4298, 4299, 4300, 4301, 4302,
      4303, 4304, 4305, 4306, 4307, 4308, 3625};
  struct Format {
    std::vector<int> ico;
    bool svg;
    std::vector<int> ids;
  };
  std::vector<int> range422, range4271;
  for (int i = 422; i <= 439; i++) range422.push_back(i);
  for (int i = 4271; i <= 4308; i++) range4271.push_back(i);
  std::vector<Format> formats = {
      {{16},
       true,
       {3501, 3571, 3592, 7112, 2001, 2002, 2102, 2103, 2152, 2153, 2154, 2162, 3004, 1011, 1012, 1013, 1016,
        1019, 1023, 1052, 1055, 1060, 1070, 1071, 1076, 2204, 3204, 3211, 3224, 3253, 3254, 3257, 3293, 3294,
        3296, 3311, 3320, 3328, 3330, 3467, 3470, 3471, 3482, 3495, 3496, 9043, 9044, 9059, 9261, 2501, 2507,
        2515, 2516, 2422, 2452, 1120, 21,   11,   113,  120,  205,  252,  254,  281,  3,    8,    403,  8001,
        667,  668,  669,  3906, 9066}},
      {{}, true, {3541, 2610, 1020, 3625}},
      {{16, 24}, true, {2112, 2135, 2155, 2156, 2210, 4200, 4201, 2479, 101, 102, 107, 109, 110, 14,
                        111,  112,  115,  15,   17,   18,   19,   2,    20,  26,  4,   49,  54,  7}},
      {{16, 24}, false, {3511, 3561, 3581, 3600, 7114, 7115, 1001, 1015, 1054, 2606, 3298, 3299, 3301, 3480, 3483,
                         3488, 9031, 9032, 9006}},
      {{16, 24, 32}, true, {103, 45}},
      {{16, 24, 32}, false, {2609}},
      {{24, 32}, false, {3499}},
      {{24, 32}, true, {3787}},
      {{24}, true, {4100}},
      {{16}, false, {10}},
  };
  for (int id : range422) formats[0].ids.push_back(id);
  for (int id : range4271) formats[1].ids.push_back(id);
  std::vector<Entry> out;
  size_t listed = 0;
  for (const Format& f : formats) listed += f.ids.size();
  for (int id : order) {
    const Format* found = nullptr;
    int seen = 0;
    for (const Format& f : formats)
      for (int x : f.ids)
        if (x == id) found = &f, seen++;
    for (const Entry& e : out)
      if (e.id == id) seen = 2;
    if (!found || seen != 1) {
      fprintf(stderr, "icongen: id %d has no single format\n", id);
      exit(1);
    }
    out.push_back({id, found->ico, found->svg});
  }
  if (out.size() != 187 || listed != out.size()) {
    fprintf(stderr, "icongen: %zu icons, %zu formats\n", out.size(), listed);
    exit(1);
  }
  return out;
}

std::string hex(int r, int g, int b) {
  char buf[8];
  snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

std::string tint(int id, double light) {
  double h = (id * 47 % 360) / 60.0, s = 0.55, l = light;
  double c = (1 - fabs(2 * l - 1)) * s, x = c * (1 - fabs(fmod(h, 2) - 1)), m = l - c / 2;
  double r = 0, g = 0, b = 0;
  switch ((int)h) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return hex((int)((r + m) * 255 + 0.5), (int)((g + m) * 255 + 0.5), (int)((b + m) * 255 + 0.5));
}

// Seven-segment digits in a 5 x 9 cell.
std::string digit(int d, double x0, double y0) {
  static const char* segments[] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg",
                                   "abcdfg"};
  const double w = 4, h = 9, m = h / 2;
  std::string p;
  char buf[96];
  for (const char* s = segments[d]; *s; s++) {
    double x1 = x0, y1 = y0, x2 = x0, y2 = y0;
    switch (*s) {
      case 'a': x2 = x0 + w; break;
      case 'b': x1 = x2 = x0 + w, y2 = y0 + m; break;
      case 'c': x1 = x2 = x0 + w, y1 = y0 + m, y2 = y0 + h; break;
      case 'd': y1 = y2 = y0 + h, x2 = x0 + w; break;
      case 'e': y1 = y0 + m, y2 = y0 + h; break;
      case 'f': y2 = y0 + m; break;
      case 'g': y1 = y2 = y0 + m, x2 = x0 + w; break;
    }
    snprintf(buf, sizeof buf, "M%g %gL%g %g", x1, y1, x2, y2);
    p += buf;
  }
  return p;
}

const char* kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">";

std::string placeholder(int id) {
  std::string s = kHead;
  if (id >= 4271 && id <= 4308) {
    // Cursor pictures: an arrow with a tinted tail.
    s += "<path d=\"M1.5 1.5L1.5 13L4.5 10L7 14.5L8.8 13.6L6.4 9.2L10.5 9.2Z\" fill=\"#ffffff\" stroke=\"#000000\""
         " stroke-width=\"1\" stroke-linejoin=\"round\"/>";
    s += "<circle cx=\"12.5\" cy=\"12.5\" r=\"2.5\" fill=\"" + tint(id, 0.45) + "\" _color=\"color\"/>";
    return s + "</svg>";
  }
  s += "<rect x=\"0.5\" y=\"0.5\" width=\"15\" height=\"15\" rx=\"3\" fill=\"" + tint(id, 0.5) + "\" stroke=\"" +
       tint(id, 0.3) + "\" stroke-width=\"1\"/>";
  int n = id % 100;
  s += "<path d=\"" + digit(n / 10, 2.8, 3.5) + digit(n % 10, 9.2, 3.5) +
       "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.5\" stroke-linecap=\"round\" _color=\"color\""
       " _hover_color=\"hover_color\" _push_color=\"push_color\" _focus_color=\"focus_color\"/>";
  return s + "</svg>";
}

// The five message-box pictures.
std::string messageIcon(int type) {
  std::string s = kHead;
  switch (type) {
    case 1:  // warning
      s += "<path d=\"M8 1L15.2 14.5L0.8 14.5Z\" fill=\"#f5c211\" stroke=\"#9c6e00\" stroke-width=\"0.8\""
           " stroke-linejoin=\"round\"/><path d=\"M8 5.5L8 10M8 12.2L8 12.6\" stroke=\"#000000\" stroke-width=\"1.6\""
           " stroke-linecap=\"round\"/>";
      break;
    case 2:  // question
      s += "<circle cx=\"8\" cy=\"8\" r=\"7.2\" fill=\"#3584e4\" stroke=\"#1a5fb4\" stroke-width=\"0.8\"/>"
           "<path d=\"M5.6 6.2C5.6 3.2 10.4 3.2 10.4 6C10.4 7.8 8 7.9 8 9.8M8 12L8 12.3\" fill=\"none\""
           " stroke=\"#ffffff\" stroke-width=\"1.6\" stroke-linecap=\"round\"/>";
      break;
    case 3:  // error
      s += "<circle cx=\"8\" cy=\"8\" r=\"7.2\" fill=\"#e01b24\" stroke=\"#a51d2d\" stroke-width=\"0.8\"/>"
           "<path d=\"M5 5L11 11M11 5L5 11\" stroke=\"#ffffff\" stroke-width=\"1.8\" stroke-linecap=\"round\"/>";
      break;
    case 4:  // information
      s += "<circle cx=\"8\" cy=\"8\" r=\"7.2\" fill=\"#3584e4\" stroke=\"#1a5fb4\" stroke-width=\"0.8\"/>"
           "<path d=\"M8 7L8 12M8 4.3L8 4.6\" stroke=\"#ffffff\" stroke-width=\"1.8\" stroke-linecap=\"round\"/>";
      break;
    default:  // shield
      s += "<path d=\"M8 1L14 3.5C14 9 11.5 12.8 8 15C4.5 12.8 2 9 2 3.5Z\" fill=\"#2ec27e\" stroke=\"#26a269\""
           " stroke-width=\"0.8\" stroke-linejoin=\"round\"/><path d=\"M5.2 8L7.3 10.2L11 5.8\" fill=\"none\""
           " stroke=\"#ffffff\" stroke-width=\"1.6\" stroke-linecap=\"round\"/>";
      break;
  }
  return s + "</svg>";
}

void put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<unsigned char>& b, unsigned v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// An ICO file of 32-bit bitmaps of the picture at the given edges.
std::vector<unsigned char> ico(const std::string& svg, const std::vector<int>& edges) {
  std::vector<std::vector<unsigned char>> images;
  for (int e : edges) {
    std::vector<unsigned char> rgba((size_t)e * e * 4, 0);
    if (!renderSVG(adt::LongString(svg.c_str()), rgba.data(), e, e, e * 4)) {
      fprintf(stderr, "icongen: cannot render\n");
      exit(1);
    }
    std::vector<unsigned char> dib;
    int maskRow = ((e + 31) / 32) * 4;
    put32(dib, 40);
    put32(dib, e);
    put32(dib, e * 2);
    put16(dib, 1);
    put16(dib, 32);
    put32(dib, 0);
    put32(dib, e * e * 4 + maskRow * e);
    for (int i = 0; i < 4; i++) put32(dib, 0);
    for (int y = e - 1; y >= 0; y--)
      for (int x = 0; x < e; x++) {
        const unsigned char* p = &rgba[((size_t)y * e + x) * 4];
        dib.push_back(p[2]);
        dib.push_back(p[1]);
        dib.push_back(p[0]);
        dib.push_back(p[3]);
      }
    for (int y = 0; y < e; y++)
      for (int i = 0; i < maskRow; i++) dib.push_back(0);
    images.push_back(dib);
  }
  std::vector<unsigned char> out;
  put16(out, 0);
  put16(out, 1);
  put16(out, (unsigned)edges.size());
  unsigned offset = 6 + 16 * (unsigned)edges.size();
  for (size_t i = 0; i < edges.size(); i++) {
    out.push_back((unsigned char)(edges[i] & 0xFF));
    out.push_back((unsigned char)(edges[i] & 0xFF));
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, (unsigned)images[i].size());
    put32(out, offset);
    offset += (unsigned)images[i].size();
  }
  for (auto& img : images) out.insert(out.end(), img.begin(), img.end());
  return out;
}

void bytes(FILE* f, const char* name, const std::vector<unsigned char>& b) {
  fprintf(f, "const unsigned char %s[] = {", name);
  for (size_t i = 0; i < b.size(); i++) fprintf(f, "%s%u", i == 0 ? "\n" : i % 24 ? "," : ",\n", b[i]);
  fprintf(f, "};\n");
}

void text(FILE* f, const char* name, const std::string& s) {
  fprintf(f, "const char %s[] = \"", name);
  for (char c : s) {
    if (c == '"' || c == '\\') fputc('\\', f);
    fputc(c, f);
  }
  fprintf(f, "\";\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: icongen <output.cpp>\n");
    return 2;
  }
  std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* f = fopen(tmp.c_str(), "w");
  if (!f) return 1;
  fprintf(f, "// Generated by icongen: placeholder built-in icons.\n#include \"icons/builtin_icons.h\"\n\n");
  std::vector<Entry> entries = table();
  char name[64];
  for (const Entry& e : entries) {
    std::string svg = placeholder(e.id);
    if (!e.ico.empty()) {
      snprintf(name, sizeof name, "img%d", e.id);
      bytes(f, name, ico(svg, e.ico));
    }
    if (e.svg) {
      snprintf(name, sizeof name, "svg%d", e.id);
      text(f, name, svg);
    }
    fprintf(f, "const IconDef img%dDef = {%d, ", e.id, e.id);
    if (e.ico.empty())
      fprintf(f, "nullptr, 0, ");
    else
      fprintf(f, "img%d, sizeof img%d, ", e.id, e.id);
    if (e.svg)
      fprintf(f, "svg%d, sizeof svg%d - 1};\n\n", e.id, e.id);
    else
      fprintf(f, "nullptr, 0};\n\n");
  }
  fprintf(f, "IconDef icons[] = {");
  for (size_t i = 0; i < entries.size(); i++)
    fprintf(f, "%simg%dDef", i == 0 ? "\n    " : i % 8 ? ", " : ",\n    ", entries[i].id);
  fprintf(f, "};\nconst int icons_count = (int)(sizeof icons / sizeof icons[0]);\n\n");
  const char* names[] = {"warning_ico", "question_ico", "error_ico", "information_ico", "shield_ico"};
  for (int t = 1; t <= 5; t++) bytes(f, names[t - 1], ico(messageIcon(t), {24, 48}));
  fprintf(f, "IconDef dialog_icons[] = {\n");
  for (int t = 1; t <= 5; t++)
    fprintf(f, "    {%d, %s, sizeof %s, nullptr, 0},\n", t, names[t - 1], names[t - 1]);
  fprintf(f, "};\nconst int dialog_icons_count = 5;\n");
  if (fclose(f) != 0) return 1;
  if (rename(tmp.c_str(), argv[1]) != 0) return 1;
  return 0;
}
