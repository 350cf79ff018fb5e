// The brannet program.
#include "yelk_zelt/YelkMain.h"

int main(int argc, char** argv) { return yelkMain(argc, argv); }
