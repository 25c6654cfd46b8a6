#include <FL/fl_utf8.h>

#include <array>

namespace {

const unsigned short cp1252[32] = {0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                   0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
                                   0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                   0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

// Lower-case mappings as runs: from, to (inclusive), step, and either a
// fixed offset or a fixed target (when target is non-zero).
struct Run {
  unsigned from, to, step;
  int offset;
  unsigned target;
};

constexpr Run kRuns[] = {
    {0x0041, 0x005A, 1, 0x20, 0},    {0x00C0, 0x00D6, 1, 0x20, 0},    {0x00D8, 0x00DE, 1, 0x20, 0},
    {0x0100, 0x012E, 2, 1, 0},       {0x0132, 0x0136, 2, 1, 0},       {0x014A, 0x0176, 2, 1, 0},
    {0x01A0, 0x01A4, 2, 1, 0},       {0x01DE, 0x01EE, 2, 1, 0},       {0x01FA, 0x0216, 2, 1, 0},
    {0x0139, 0x0147, 2, 1, 0},       {0x0179, 0x017D, 2, 1, 0},       {0x0178, 0x0178, 1, 0, 0x00FF},
    {0x0391, 0x03A1, 1, 0x20, 0},    {0x03A3, 0x03AB, 1, 0x20, 0},    {0x0386, 0x0386, 1, 0, 0x03AC},
    {0x0388, 0x038A, 1, 0x25, 0},    {0x038C, 0x038C, 1, 0, 0x03CC},  {0x038E, 0x038F, 1, 0x3F, 0},
    {0x0401, 0x040C, 1, 0x50, 0},    {0x040E, 0x040F, 1, 0x50, 0},    {0x0410, 0x042F, 1, 0x20, 0},
    {0x0460, 0x0480, 2, 1, 0},       {0x0490, 0x04BE, 2, 1, 0},       {0x04D0, 0x04EA, 2, 1, 0},
    {0x04EE, 0x04F4, 2, 1, 0},       {0x0531, 0x0556, 1, 0x30, 0},    {0x10A0, 0x10C5, 1, 0x30, 0},
    {0x1E00, 0x1E94, 2, 1, 0},       {0x1EA0, 0x1EF8, 2, 1, 0},       {0x1F08, 0x1F0F, 1, -8, 0},
    {0x1F18, 0x1F1D, 1, -8, 0},      {0x1F28, 0x1F2F, 1, -8, 0},      {0x1F38, 0x1F3F, 1, -8, 0},
    {0x1F48, 0x1F4D, 1, -8, 0},      {0x1F68, 0x1F6F, 1, -8, 0},      {0x2112, 0x2112, 1, 0, 0x2113},
    {0x2130, 0x2130, 1, 0, 0x212F},  {0x24B6, 0x24CF, 1, 0x1A, 0},    {0xFF21, 0xFF3A, 1, 0x20, 0},
    // Further letters of the same ranges with a simple lower case that no
    // other letter shares: Latin Extended-B, archaic Greek, Cyrillic and
    // Greek Extended (titlecase digraphs and Coptic letters left out).
    {0x0181, 0x0181, 1, 0, 0x0253},  {0x0182, 0x0184, 2, 1, 0},       {0x0186, 0x0186, 1, 0, 0x0254},
    {0x0187, 0x0187, 1, 1, 0},       {0x0189, 0x018A, 1, 0xCD, 0},    {0x018B, 0x018B, 1, 1, 0},
    {0x018E, 0x018E, 1, 0, 0x01DD},  {0x018F, 0x018F, 1, 0, 0x0259},  {0x0190, 0x0190, 1, 0, 0x025B},
    {0x0191, 0x0191, 1, 1, 0},       {0x0193, 0x0193, 1, 0, 0x0260},  {0x0194, 0x0194, 1, 0, 0x0263},
    {0x0196, 0x0196, 1, 0, 0x0269},  {0x0197, 0x0197, 1, 0, 0x0268},  {0x0198, 0x0198, 1, 1, 0},
    {0x019C, 0x019C, 1, 0, 0x026F},  {0x019D, 0x019D, 1, 0, 0x0272},  {0x019F, 0x019F, 1, 0, 0x0275},
    {0x01A6, 0x01A6, 1, 0, 0x0280},  {0x01A7, 0x01A7, 1, 1, 0},       {0x01A9, 0x01A9, 1, 0, 0x0283},
    {0x01AC, 0x01AC, 1, 1, 0},       {0x01AE, 0x01AE, 1, 0, 0x0288},  {0x01AF, 0x01AF, 1, 1, 0},
    {0x01B1, 0x01B2, 1, 0xD9, 0},    {0x01B3, 0x01B5, 2, 1, 0},       {0x01B7, 0x01B7, 1, 0, 0x0292},
    {0x01B8, 0x01B8, 1, 1, 0},       {0x01BC, 0x01BC, 1, 1, 0},       {0x01C4, 0x01C4, 1, 2, 0},
    {0x01C7, 0x01C7, 1, 2, 0},       {0x01CA, 0x01CA, 1, 2, 0},       {0x01CD, 0x01DB, 2, 1, 0},
    {0x01F1, 0x01F1, 1, 2, 0},       {0x01F4, 0x01F4, 1, 1, 0},       {0x03DA, 0x03E0, 2, 1, 0},
    {0x04C1, 0x04C3, 2, 1, 0},       {0x04C7, 0x04C7, 1, 1, 0},       {0x04CB, 0x04CB, 1, 1, 0},
    {0x04F8, 0x04F8, 1, 1, 0},       {0x1F59, 0x1F5F, 2, -8, 0},      {0x1FB8, 0x1FB9, 1, -8, 0},
    {0x1FBA, 0x1FBB, 1, -0x4A, 0},   {0x1FC8, 0x1FCB, 1, -0x56, 0},   {0x1FD8, 0x1FD9, 1, -8, 0},
    {0x1FDA, 0x1FDB, 1, -0x64, 0},   {0x1FE8, 0x1FE9, 1, -8, 0},      {0x1FEA, 0x1FEB, 1, -0x70, 0},
    {0x1FEC, 0x1FEC, 1, 0, 0x1FE5},  {0x1FF8, 0x1FF9, 1, -0x80, 0},   {0x1FFA, 0x1FFB, 1, -0x7E, 0},
};

template <unsigned First, unsigned Last>
constexpr std::array<unsigned short, Last - First + 1> make_table() {
  std::array<unsigned short, Last - First + 1> t{};
  for (const Run& r : kRuns)
    for (unsigned c = r.from; c <= r.to; c += r.step)
      if (c >= First && c <= Last) t[c - First] = (unsigned short)(r.target ? r.target : c + r.offset);
  return t;
}

constexpr auto ucs_table_0041 = make_table<0x0041, 0x02B6>();
constexpr auto ucs_table_0386 = make_table<0x0386, 0x0556>();
constexpr auto ucs_table_10A0 = make_table<0x10A0, 0x10C5>();
constexpr auto ucs_table_1E00 = make_table<0x1E00, 0x1FFC>();
constexpr auto ucs_table_2102 = make_table<0x2102, 0x2133>();
constexpr auto ucs_table_24B6 = make_table<0x24B6, 0x24CF>();
constexpr auto ucs_table_FF21 = make_table<0xFF21, 0xFF3A>();

template <class T>
int lookup(const T& table, int first, int ucs) {
  int ret = table[ucs - first];
  return ret > 0 ? ret : ucs;
}

bool cont(const unsigned char* p, const unsigned char* end) { return (!end || p < end) && (*p & 0xc0) == 0x80; }

}  // namespace

unsigned fl_utf8decode(const char* p, const char* end, int* len) {
  const unsigned char* s = (const unsigned char*)p;
  const unsigned char* e = (const unsigned char*)end;
  unsigned char c = *s;
  if (c < 0x80) {
    if (len) *len = 1;
    return c;
  }
  if (c < 0xa0) {
    if (len) *len = 1;
    return cp1252[c - 0x80];
  }
  if (c < 0xc2) goto FAIL;
  if (!cont(s + 1, e)) goto FAIL;
  if (c < 0xe0) {
    if (len) *len = 2;
    return ((c & 0x1f) << 6) + (s[1] & 0x3f);
  }
  if (c == 0xe0) {
    if (s[1] < 0xa0) goto FAIL;
    goto UTF8_3;
  }
  if (c < 0xf0) {
  UTF8_3:
    if (!cont(s + 2, e)) goto FAIL;
    if (len) *len = 3;
    return ((c & 0x0f) << 12) + ((s[1] & 0x3f) << 6) + (s[2] & 0x3f);
  }
  if (c == 0xf0) {
    if (s[1] < 0x90) goto FAIL;
    goto UTF8_4;
  }
  if (c < 0xf4) {
  UTF8_4:
    if (!cont(s + 2, e) || !cont(s + 3, e)) goto FAIL;
    if (len) *len = 4;
    return ((c & 0x07) << 18) + ((s[1] & 0x3f) << 12) + ((s[2] & 0x3f) << 6) + (s[3] & 0x3f);
  }
  if (c == 0xf4) {
    if (s[1] > 0x8f) goto FAIL;
    goto UTF8_4;
  }
FAIL:
  if (len) *len = 1;
  return c;
}

int fl_utf8encode(unsigned ucs, char* buf) {
  if (ucs < 0x000080U) {
    buf[0] = (char)ucs;
    return 1;
  }
  if (ucs < 0x000800U) {
    buf[0] = (char)(0xc0 | (ucs >> 6));
    buf[1] = (char)(0x80 | (ucs & 0x3F));
    return 2;
  }
  if (ucs < 0x010000U) {
    buf[0] = (char)(0xe0 | (ucs >> 12));
    buf[1] = (char)(0x80 | ((ucs >> 6) & 0x3F));
    buf[2] = (char)(0x80 | (ucs & 0x3F));
    return 3;
  }
  if (ucs <= 0x0010ffffU) {
    buf[0] = (char)(0xf0 | (ucs >> 18));
    buf[1] = (char)(0x80 | ((ucs >> 12) & 0x3F));
    buf[2] = (char)(0x80 | ((ucs >> 6) & 0x3F));
    buf[3] = (char)(0x80 | (ucs & 0x3F));
    return 4;
  }
  buf[0] = (char)0xef;
  buf[1] = (char)0xbf;
  buf[2] = (char)0xbd;
  return 3;
}

int fl_utf8len(char cc) {
  unsigned char c = (unsigned char)cc;
  if (c & 0x80) {
    if ((c & 0x40) == 0) return -1;
    if ((c & 0x20) == 0) return 2;
    if ((c & 0x10) == 0) return 3;
    if ((c & 0x08) == 0) return 4;
    if ((c & 0x04) == 0) return 5;
    return 6;
  }
  return 1;
}

int fl_utf8len1(char c) {
  int n = fl_utf8len(c);
  return n < 0 ? 1 : n;
}

int fl_utf_nb_char(const unsigned char* buf, int len) {
  int i = 0;
  int nbc = 0;
  while (i < len) {
    i += fl_utf8len1((char)buf[i]);
    nbc++;
  }
  return nbc;
}

int XUtf8Tolower(int ucs) {
  if (ucs <= 0x02B6) {
    if (ucs >= 0x0041) return lookup(ucs_table_0041, 0x0041, ucs);
    return ucs;
  }
  if (ucs <= 0x0556) {
    if (ucs >= 0x0386) return lookup(ucs_table_0386, 0x0386, ucs);
    return ucs;
  }
  if (ucs <= 0x10C5) {
    if (ucs >= 0x10A0) return lookup(ucs_table_10A0, 0x10A0, ucs);
    return ucs;
  }
  if (ucs <= 0x1FFC) {
    if (ucs >= 0x1E00) return lookup(ucs_table_1E00, 0x1E00, ucs);
    return ucs;
  }
  if (ucs <= 0x2133) {
    if (ucs >= 0x2102) return lookup(ucs_table_2102, 0x2102, ucs);
    return ucs;
  }
  if (ucs <= 0x24CF) {
    if (ucs >= 0x24B6) return lookup(ucs_table_24B6, 0x24B6, ucs);
    return ucs;
  }
  if (ucs <= 0xFF3A) {
    if (ucs >= 0xFF21) return lookup(ucs_table_FF21, 0xFF21, ucs);
    return ucs;
  }
  return ucs;
}

int fl_tolower(unsigned int ucs) { return XUtf8Tolower((int)ucs); }

int fl_toupper(unsigned int ucs) {
  static unsigned short* Toupper = nullptr;
  if (!Toupper) {
    Toupper = new unsigned short[0x10000];
    for (int i = 0; i < 0x10000; i++) Toupper[i] = (unsigned short)i;
    for (int i = 0; i < 0x10000; i++) {
      int l = XUtf8Tolower(i);
      if (l != i) Toupper[l] = (unsigned short)i;
    }
  }
  return ucs < 0x10000 ? Toupper[ucs] : (int)ucs;
}

int fl_utf_strncasecmp(const char* s1, const char* s2, int n) {
  if (n <= 0) return 0;
  for (int i = 0; i < n; i++) {
    if (!*s1 && !*s2) return 0;
    int l1, l2;
    unsigned u1 = fl_utf8decode(s1, nullptr, &l1);
    unsigned u2 = fl_utf8decode(s2, nullptr, &l2);
    int res = XUtf8Tolower((int)u1) - XUtf8Tolower((int)u2);
    if (res) return res;
    if (*s1) s1 += l1;
    if (*s2) s2 += l2;
  }
  return 0;
}

int fl_utf_strcasecmp(const char* s1, const char* s2) { return fl_utf_strncasecmp(s1, s2, 0x7fffffff); }

namespace {

template <class Map>
int convert(const unsigned char* str, int len, char* buf, Map map) {
  const char* end = (const char*)str + len;
  const char* p = (const char*)str;
  long long out = 0;
  while (p < end) {
    int l = 0;
    unsigned u = fl_utf8decode(p, end, &l);
    char tmp[4];
    int n = fl_utf8encode((unsigned)map(u), tmp);
    if (out + n > 0x7fffffff) break;
    for (int k = 0; k < n; k++) buf[out + k] = tmp[k];
    out += n;
    p += l < 1 ? 1 : l;
  }
  return (int)out;
}

}  // namespace

int fl_utf_tolower(const unsigned char* str, int len, char* buf) {
  return convert(str, len, buf, [](unsigned u) { return fl_tolower(u); });
}

int fl_utf_toupper(const unsigned char* str, int len, char* buf) {
  return convert(str, len, buf, [](unsigned u) { return fl_toupper(u); });
}

int fl_utf8test_limit(const char* src, unsigned srclen, unsigned n) {
  if (!srclen) return 1;
  int ret = 1;
  const unsigned char* p = (const unsigned char*)src;
  const unsigned char* e = p + srclen;
  unsigned examined = 0;
  while (p < e) {
    int len;
    if (*p < 0x80) {
      len = 1;
    } else {
      if (*p < 0xc2) return 0;
      int l = 0;
      fl_utf8decode((const char*)p, (const char*)e, &l);
      if (l < 2) return 0;
      len = l;
      if (len > ret) ret = len;
    }
    p += len;
    examined++;
    if (p >= e || examined > n) break;
  }
  return ret;
}
