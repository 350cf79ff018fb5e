package com.wox.sysmgt.raidmgr.dataproc;

/** Points the simulated tiering driver and the library's path root at a directory. */
final class JovSimRoot {
    private JovSimRoot() {}

    /** Seeds the driver in directory from seedFile; false on failure. */
    static native boolean useDriver(String directory, String seedFile);
}
