#include <FL/Fl_Preferences.H>
#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

char Fl_Preferences::uuidBuffer[40];

const char* Fl_Preferences::newUUID() { return uuidBuffer; }

class Fl_Preferences::Node {
 public:
  explicit Node(const char* name, Node* parent) : name_(strdup(name)), parent_(parent) {
    if (parent) {
      // The newest group comes first, as the lists are kept.
      next_ = parent->child_;
      parent->child_ = this;
    }
  }
  ~Node() {
    deleteAllChildren();
    deleteAllEntries();
    free(entry_);
    free(name_);
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const char* name() const { return name_; }
  Node* parent() const { return parent_; }
  Node* child(int index) {
    Node* n = child_;
    for (; n && index > 0; index--) n = n->next_;
    return index < 0 ? nullptr : n;
  }
  int children() const {
    int n = 0;
    for (Node* c = child_; c; c = c->next_) n++;
    return n;
  }
  Node* findChild(const char* name, size_t len) const {
    for (Node* c = child_; c; c = c->next_)
      if (strlen(c->name_) == len && !strncmp(c->name_, name, len)) return c;
    return nullptr;
  }
  // Follows a path of groups separated by "/", creating missing ones when asked.
  Node* walk(const char* path, bool create) {
    Node* n = this;
    while (n && *path) {
      const char* e = strchr(path, '/');
      size_t len = e ? (size_t)(e - path) : strlen(path);
      if (len) {
        Node* c = n->findChild(path, len);
        if (!c && create) c = new Node(std::string(path, len).c_str(), n);
        n = c;
      }
      path += len;
      if (*path == '/') path++;
    }
    return n;
  }
  // Below this node, or from the root for a path that starts with "./".
  Node* search(const char* path) {
    if (path[0] == '.' && path[1] == 0) return this;
    if (path[0] == '.' && path[1] == '/') {
      Node* root = this;
      while (root->parent_) root = root->parent_;
      return root->walk(path + 2, false);
    }
    return walk(path, false);
  }
  bool remove() {
    if (!parent_) return false;
    for (Node** p = &parent_->child_; *p; p = &(*p)->next_)
      if (*p == this) {
        *p = next_;
        break;
      }
    parent_ = nullptr;
    delete this;
    return true;
  }
  void deleteAllChildren() {
    while (child_) {
      Node* c = child_;
      child_ = c->next_;
      c->parent_ = nullptr;
      delete c;
    }
  }

  int entries() const { return nEntry_; }
  const Entry& entry(int i) const { return entry_[i]; }
  int getEntry(const char* name) const {
    for (int i = 0; i < nEntry_; i++)
      if (!strcmp(name, entry_[i].name)) return i;
    return -1;
  }
  const char* get(const char* name) const {
    int i = getEntry(name);
    return i < 0 ? nullptr : entry_[i].value;
  }
  void set(const char* name, const char* value) {
    int i = getEntry(name);
    if (i >= 0) {
      lastEntrySet_ = i;
      if (!value) return;
      free(entry_[i].value);
      entry_[i].value = strdup(value);
      dirty_ = true;
      return;
    }
    if (nEntry_ == NEntry_) {
      NEntry_ = NEntry_ ? NEntry_ * 2 : 10;
      entry_ = (Entry*)realloc((void*)entry_, (size_t)NEntry_ * sizeof(Entry));
    }
    entry_[nEntry_].name = strdup(name);
    entry_[nEntry_].value = value ? strdup(value) : nullptr;
    lastEntrySet_ = nEntry_++;
    dirty_ = true;
  }
  bool deleteEntry(const char* name) {
    int i = getEntry(name);
    if (i < 0) return false;
    free(entry_[i].name);
    free(entry_[i].value);
    memmove(entry_ + i, entry_ + i + 1, (size_t)(nEntry_ - i - 1) * sizeof(Entry));
    nEntry_--;
    dirty_ = true;
    return true;
  }
  void deleteAllEntries() {
    for (int i = 0; i < nEntry_; i++) {
      free(entry_[i].name);
      free(entry_[i].value);
    }
    nEntry_ = 0;
    dirty_ = true;
  }
  std::string path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
  }

 private:
  char* name_;
  Node* parent_;
  Node* child_ = nullptr;
  Node* next_ = nullptr;
  Entry* entry_ = nullptr;
  int nEntry_ = 0;
  int NEntry_ = 0;
  bool dirty_ = false;
  int lastEntrySet_ = -1;
};

namespace {

// Backslash escapes for stored text; only whole, well-formed escapes are read.
std::string encodeText(const char* text) {
  std::string out;
  for (const unsigned char* s = (const unsigned char*)text; *s; s++) {
    unsigned char c = *s;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 32 || c == 127) {
      char esc[5] = {'\\', (char)('0' + ((c >> 6) & 3)), (char)('0' + ((c >> 3) & 7)), (char)('0' + (c & 7)), 0};
      out += esc;
    } else {
      out += (char)c;
    }
  }
  return out;
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

std::string decodeText(const char* src) {
  std::string out;
  for (const char* s = src; *s; s++) {
    if (*s != '\\') {
      out += *s;
      continue;
    }
    if (s[1] == '\\') {
      out += '\\';
      s++;
    } else if (s[1] == 'n') {
      out += '\n';
      s++;
    } else if (s[1] == 'r') {
      out += '\r';
      s++;
    } else if (isOctal(s[1]) && isOctal(s[2]) && isOctal(s[3])) {
      out += (char)(((s[1] - '0') << 6) + ((s[2] - '0') << 3) + (s[3] - '0'));
      s += 3;
    } else if (s[1]) {
      s++;  // an unknown escape drops its character
    }
  }
  return out;
}

int hexValue(char c) {
  c = (char)tolower((unsigned char)c);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

std::string decodeHex(const char* src) {
  std::string out;
  size_t n = strlen(src) / 2;
  for (size_t i = 0; i < n; i++) out += (char)((hexValue(src[2 * i]) << 4) | hexValue(src[2 * i + 1]));
  return out;
}

}  // namespace

Fl_Preferences::Fl_Preferences(Root, const char*, const char*) {
  node = new Node(".", nullptr);
  rootNode = new RootNode(this);
}

Fl_Preferences::Fl_Preferences(const char*, const char*, const char*) {
  node = new Node(".", nullptr);
  rootNode = new RootNode(this);
}

Fl_Preferences::Fl_Preferences(Fl_Preferences& parent, const char* group) {
  rootNode = parent.rootNode;
  node = parent.node->walk(group ? group : "", true);
}

Fl_Preferences::Fl_Preferences(Fl_Preferences* parent, const char* group) : Fl_Preferences(*parent, group) {}

Fl_Preferences::Fl_Preferences(Fl_Preferences& parent, int groupIndex) {
  rootNode = parent.rootNode;
  node = parent.node->child(groupIndex);
  if (!node) node = parent.node;
}

Fl_Preferences::Fl_Preferences(Fl_Preferences* parent, int groupIndex) : Fl_Preferences(*parent, groupIndex) {}

Fl_Preferences::Fl_Preferences(const Fl_Preferences& rhs) : node(rhs.node), rootNode(rhs.rootNode) {}

Fl_Preferences& Fl_Preferences::operator=(const Fl_Preferences& rhs) {
  if (this != &rhs) {
    node = rhs.node;
    rootNode = rhs.rootNode;
  }
  return *this;
}

Fl_Preferences::~Fl_Preferences() {
  if (rootNode && rootNode->prefs_ == this) {
    Node* root = node;
    while (root->parent()) root = root->parent();
    delete root;
    delete rootNode;
  }
  node = nullptr;
  rootNode = nullptr;
}

const char* Fl_Preferences::name() { return node->name(); }

const char* Fl_Preferences::path() {
  static std::string p;
  p = node->path();
  return p.c_str();
}

int Fl_Preferences::groups() { return node->children(); }

const char* Fl_Preferences::group(int num_group) {
  Node* c = node->child(num_group);
  return c ? c->name() : nullptr;
}

char Fl_Preferences::groupExists(const char* key) { return key && node->search(key) ? 1 : 0; }

char Fl_Preferences::deleteGroup(const char* group) {
  Node* n = group ? node->search(group) : nullptr;
  return n && n != node && n->remove() ? 1 : 0;
}

char Fl_Preferences::deleteAllGroups() {
  node->deleteAllChildren();
  return 1;
}

int Fl_Preferences::entries() { return node->entries(); }

const char* Fl_Preferences::entry(int index) {
  return index >= 0 && index < node->entries() ? node->entry(index).name : nullptr;
}

char Fl_Preferences::entryExists(const char* key) { return key && node->getEntry(key) >= 0 ? 1 : 0; }

char Fl_Preferences::deleteEntry(const char* key) { return key && node->deleteEntry(key) ? 1 : 0; }

char Fl_Preferences::deleteAllEntries() {
  node->deleteAllEntries();
  return 1;
}

char Fl_Preferences::clear() {
  deleteAllGroups();
  deleteAllEntries();
  return 1;
}

char Fl_Preferences::set(const char* key, int value) {
  char buf[32];
  snprintf(buf, sizeof(buf), "%d", value);
  node->set(key, buf);
  return 1;
}

char Fl_Preferences::set(const char* key, float value) { return set(key, (double)value); }

char Fl_Preferences::set(const char* key, float value, int precision) { return set(key, (double)value, precision); }

char Fl_Preferences::set(const char* key, double value) {
  char buf[64];
  snprintf(buf, sizeof(buf), "%g", value);
  node->set(key, buf);
  return 1;
}

char Fl_Preferences::set(const char* key, double value, int precision) {
  char buf[400];
  if (precision > 300) precision = 300;
  snprintf(buf, sizeof(buf), "%.*g", precision, value);
  node->set(key, buf);
  return 1;
}

char Fl_Preferences::set(const char* key, const char* text) {
  node->set(key, encodeText(text ? text : "").c_str());
  return 1;
}

char Fl_Preferences::set(const char* key, const void* data, int dsize) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  const unsigned char* s = (const unsigned char*)data;
  for (int i = 0; s && i < dsize; i++) {
    out += hex[s[i] >> 4];
    out += hex[s[i] & 15];
  }
  node->set(key, out.c_str());
  return 1;
}

char Fl_Preferences::get(const char* key, int& value, int defaultValue) {
  const char* v = node->get(key);
  value = v ? (int)strtol(v, nullptr, 10) : defaultValue;
  return v != nullptr;
}

char Fl_Preferences::get(const char* key, float& value, float defaultValue) {
  const char* v = node->get(key);
  value = v ? (float)strtod(v, nullptr) : defaultValue;
  return v != nullptr;
}

char Fl_Preferences::get(const char* key, double& value, double defaultValue) {
  const char* v = node->get(key);
  value = v ? strtod(v, nullptr) : defaultValue;
  return v != nullptr;
}

char Fl_Preferences::get(const char* key, char*& text, const char* defaultValue) {
  const char* v = node->get(key);
  if (v) {
    text = strdup(decodeText(v).c_str());
    return 1;
  }
  text = defaultValue ? strdup(defaultValue) : nullptr;
  return 0;
}

char Fl_Preferences::get(const char* key, char* text, const char* defaultValue, int maxSize) {
  const char* v = node->get(key);
  std::string decoded;
  if (v) decoded = decodeText(v);
  const char* src = v ? decoded.c_str() : defaultValue;
  if (maxSize > 0) {
    if (src)
      snprintf(text, (size_t)maxSize, "%s", src);
    else
      text[0] = 0;
  }
  return v != nullptr;
}

char Fl_Preferences::get(const char* key, void*& data, const void* defaultValue, int defaultSize) {
  const char* v = node->get(key);
  if (v) {
    std::string bytes = decodeHex(v);
    data = malloc(bytes.size() ? bytes.size() : 1);
    memcpy(data, bytes.data(), bytes.size());
    return 1;
  }
  if (defaultValue && defaultSize > 0) {
    data = malloc((size_t)defaultSize);
    memcpy(data, defaultValue, (size_t)defaultSize);
  } else {
    data = nullptr;
  }
  return 0;
}

char Fl_Preferences::get(const char* key, void* data, const void* defaultValue, int defaultSize, int maxSize) {
  const char* v = node->get(key);
  if (v) {
    std::string bytes = decodeHex(v);
    size_t n = bytes.size();
    if (maxSize >= 0 && n > (size_t)maxSize) n = (size_t)maxSize;
    memcpy(data, bytes.data(), n);
    return 1;
  }
  if (defaultValue && defaultSize > 0 && maxSize > 0)
    memcpy(data, defaultValue, (size_t)(defaultSize > maxSize ? maxSize : defaultSize));
  return 0;
}

int Fl_Preferences::size(const char* key) {
  const char* v = node->get(key);
  return v ? (int)strlen(v) : 0;
}

char Fl_Preferences::getUserdataPath(char* path, int pathlen) { return rootNode ? rootNode->getPath(path, pathlen) : 0; }

Fl_Preferences::Name::Name(unsigned int n) {
  data_ = (char*)malloc(20);
  snprintf(data_, 20, "%u", n);
}

Fl_Preferences::Name::Name(const char* format, ...) {
  data_ = (char*)malloc(1024);
  va_list args;
  va_start(args, format);
  vsnprintf(data_, 1024, format, args);
  va_end(args);
}

Fl_Preferences::Name::~Name() { free(data_); }
