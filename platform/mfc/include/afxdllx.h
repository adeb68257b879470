// Library start-up of a framework module: the exported DllMain that hands the
// module's instance handle to its state and drives its application object.
#pragma once

#include <afxwin.h>
