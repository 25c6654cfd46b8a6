// A hierarchical store of named values in groups. Nothing is read from or
// written to disk: a tree lives in memory until the root that made it goes.
#pragma once

class Fl_Preferences {
 public:
  enum Root { SYSTEM = 0, USER };

  static const char* newUUID();

  Fl_Preferences(Root root, const char* vendor, const char* application);
  Fl_Preferences(const char* path, const char* vendor, const char* application);
  Fl_Preferences(Fl_Preferences& parent, const char* group);
  Fl_Preferences(Fl_Preferences* parent, const char* group);
  Fl_Preferences(Fl_Preferences& parent, int groupIndex);
  Fl_Preferences(Fl_Preferences* parent, int groupIndex);
  Fl_Preferences(const Fl_Preferences&);
  Fl_Preferences& operator=(const Fl_Preferences&);
  virtual ~Fl_Preferences();

  const char* name();
  const char* path();

  int groups();
  const char* group(int num_group);
  char groupExists(const char* key);
  char deleteGroup(const char* group);
  char deleteAllGroups();

  int entries();
  const char* entry(int index);
  char entryExists(const char* key);
  char deleteEntry(const char* entry);
  char deleteAllEntries();
  char clear();

  char set(const char* entry, int value);
  char set(const char* entry, float value);
  char set(const char* entry, float value, int precision);
  char set(const char* entry, double value);
  char set(const char* entry, double value, int precision);
  char set(const char* entry, const char* value);
  char set(const char* entry, const void* value, int size);

  char get(const char* entry, int& value, int defaultValue);
  char get(const char* entry, float& value, float defaultValue);
  char get(const char* entry, double& value, double defaultValue);
  char get(const char* entry, char*& value, const char* defaultValue);
  char get(const char* entry, char* value, const char* defaultValue, int maxSize);
  char get(const char* entry, void*& value, const void* defaultValue, int defaultSize);
  char get(const char* entry, void* value, const void* defaultValue, int defaultSize, int maxSize);

  int size(const char* entry);
  char getUserdataPath(char* path, int pathlen);
  void flush() {}

  // Builds group names from a number or a format.
  class Name {
    char* data_;

   public:
    explicit Name(unsigned int n);
    explicit Name(const char* format, ...);
    ~Name();
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    operator const char*() { return data_; }
  };

  struct Entry {
    char* name;
    char* value;
  };

  static char uuidBuffer[40];

  class Node;
  class RootNode {
   public:
    Fl_Preferences* prefs_;
    char* filename_;
    char* vendor_;
    char* application_;
    explicit RootNode(Fl_Preferences* p) : prefs_(p), filename_(nullptr), vendor_(nullptr), application_(nullptr) {}
    char getPath(char* path, int pathlen) {
      (void)path, (void)pathlen;
      return 1;
    }
    int read() { return -1; }
    int write() { return -1; }
  };

 protected:
  Node* node;
  RootNode* rootNode;
};
