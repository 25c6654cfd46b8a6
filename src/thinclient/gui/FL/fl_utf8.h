// UTF-8 primitives of the toolkit.
#pragma once

unsigned fl_utf8decode(const char* p, const char* end, int* len);
int fl_utf8encode(unsigned ucs, char* buf);
int fl_utf8len(char c);
int fl_utf8len1(char c);
int fl_utf_nb_char(const unsigned char* buf, int len);
int fl_tolower(unsigned int ucs);
int fl_toupper(unsigned int ucs);
int fl_utf_strcasecmp(const char* s1, const char* s2);
int fl_utf_strncasecmp(const char* s1, const char* s2, int n);
int fl_utf_tolower(const unsigned char* str, int len, char* buf);
int fl_utf_toupper(const unsigned char* str, int len, char* buf);
// 0 not UTF-8, 1 ASCII only, else the longest sequence among the first
// n + 1 characters.
int fl_utf8test_limit(const char* src, unsigned srclen, unsigned n);
int XUtf8Tolower(int ucs);
