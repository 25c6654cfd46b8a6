#include "gui_app_settings.h"

bool batchMode = false;
bool globalVerboseMode = false;
bool agentManagerConsoleMode = false;
bool fileConfigurationMode = false;
bool helpMode = false;
adt::LongString installFile;
adt::LongString helpModeTopic;
int applicationExitCode = 0;

uint32_t MAX_RECORDS_SIZE = 134217728u;
uint64_t MAX_MEMORY_USAGE = 1258291200ull;
uint64_t DATASOURCE_STATISTICS_MEMORY_SIZE = 838860800ull;

bool useVirtualKeyroard = false;
bool launchPanelOnMainWindow = true;
bool forceLoginDialog = false;
bool showDebugTab = false;
bool configOpenExistingApplication = false;
bool configOpenByLinkApplication = false;
bool packTrafficCmdOption = false;
bool runUnitTests = false;
bool useDebugHasOwnProperty = false;
bool fl_opengl_core_profile = false;
bool fl_opengl_print_info = false;
int fl_mobile_types = 0;
uint16_t httpServerPort = 0;
int configHttpServerPort = 0;
double cmdParamGotoNodeId = 0;
adt::LongString serverName;
adt::LongString serverHost;
adt::LongString agentName;
adt::LongString userName;
adt::LongString loginWelcome;
adt::LongString requestInspectorFilePath;
adt::LongString webRoot;
adt::Array<double, true> globalTraceAppendTables;

bool globalWaitWindowHidden = true;
uint32_t applicationStartClock = 0;
double applicationStartDateTime = 0;
uint32_t globalStageChangeNo = 0;
uint32_t frameRate = 0;
uint32_t framePaintRate = 0;

namespace core {
bool clientConfigurable = false;
}

namespace dk {
adt::Array<adt::LongString, false> globalAssemblyPaths;
}

namespace test {
bool needRunTest = false;
bool testRecord = false;
int testRecordMode = 0;
bool debugSlowDownFeature = false;
bool mouseClickFeature = false;
int testPoolSize = 1;
int testPoolCurrentNum = 1;
adt::LongString testFile;
adt::LongString testFunction;
adt::LongString testFileDirectoryPath;
adt::LongString testWorkDirectory;
}  // namespace test
