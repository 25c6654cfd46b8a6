// Process-wide settings that the program entry fills from its command line and ini file
// before the GUI exists, kept here so that the layers that read them link without the
// program. The program (src/thinclient, main) writes them; everything else reads.
#pragma once

#include <stdint.h>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

// Run modes.
extern bool batchMode;          // draws nothing; failures become exit codes
extern bool globalVerboseMode;  // "[verbose]" lines in the log
extern bool agentManagerConsoleMode;
extern bool fileConfigurationMode;  // configurations in files, not on the server
extern bool helpMode;               // the program runs only to show a help topic
extern adt::LongString installFile;  // the solution installer fills the main window
extern adt::LongString helpModeTopic;  // help folder "#" topic shown in help mode
extern int applicationExitCode;

// Memory limits of data retrieval, sized from the machine's memory at start.
extern uint32_t MAX_RECORDS_SIZE;
extern uint64_t MAX_MEMORY_USAGE;
extern uint64_t DATASOURCE_STATISTICS_MEMORY_SIZE;

// Login and window options.
extern bool useVirtualKeyroard;
extern bool launchPanelOnMainWindow;
extern bool forceLoginDialog;
extern bool showDebugTab;
extern bool configOpenExistingApplication;
extern bool configOpenByLinkApplication;
extern bool packTrafficCmdOption;
extern bool runUnitTests;
extern bool useDebugHasOwnProperty;
extern bool fl_opengl_core_profile;
extern bool fl_opengl_print_info;
extern int fl_mobile_types;
extern uint16_t httpServerPort;
extern int configHttpServerPort;
extern double cmdParamGotoNodeId;
extern adt::LongString serverName;  // host, and ":port" when not the default
extern adt::LongString serverHost;
extern adt::LongString agentName;
extern adt::LongString userName;
extern adt::LongString loginWelcome;
extern adt::LongString requestInspectorFilePath;
extern adt::LongString webRoot;
extern adt::Array<double, true> globalTraceAppendTables;

// True while no wait window is shown (the wait window clears it).
extern bool globalWaitWindowHidden;

// When the GUI came up: the millisecond clock and the local date and time.
extern uint32_t applicationStartClock;
extern double applicationStartDateTime;

// Main-loop counters.
extern uint32_t globalStageChangeNo;
extern uint32_t frameRate;
extern uint32_t framePaintRate;

namespace core {
// Whether configurations are stored at all (test runs turn it off).
extern bool clientConfigurable;
}  // namespace core

namespace dk {
extern adt::Array<adt::LongString, false> globalAssemblyPaths;
}

// Script-driven UI tests (the test options of the command line).
namespace test {
extern bool needRunTest;
extern bool testRecord;
extern int testRecordMode;
extern bool debugSlowDownFeature;
extern bool mouseClickFeature;
extern int testPoolSize;
extern int testPoolCurrentNum;
extern adt::LongString testFile;
extern adt::LongString testFunction;
extern adt::LongString testFileDirectoryPath;
extern adt::LongString testWorkDirectory;
}  // namespace test
