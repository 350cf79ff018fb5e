#include "yelk_zelt/YelkGlobals.h"

int prompt = 1;
bool disableYelkLog = false;
bool useUserEventLog = false;
char* userEventLog = nullptr;
bool useUserErrorLog = false;
char* userErrorLog = nullptr;
