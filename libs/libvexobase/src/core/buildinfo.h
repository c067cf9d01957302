#pragma once

// The build constants, fixed when the program is built. The values are build settings; they live
// in one generated source file so that changing one recompiles only that file. Callable from any
// thread at any time, also before main.

#include <QString>

namespace buildinfo {

QString version();
QString branchName();
int buildNumber();
QString environment();
QString gitDescribe();
QString productName();
QString companyName();
QString organizationDomain();
QString defaultPlatformApi();
QString specialDeployChannel();
// Name of the lock that marks a running client: "<product>_app_<32 hex>_mutex_<environment>".
QString appMutexName();

} // namespace buildinfo
