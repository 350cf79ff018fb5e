package com.wox.sysmgt.raidmgr.dataproc;

import com.wox.sysmgt.raidmgr.dataproc.jni.VeskRet;

/** The tiering library's Java entry points; getSystemConfig fills xmlConfigBuffer. */
public class VeskDataProc {
    public String xmlConfigBuffer;

    public native VeskRet constructDLL();

    public native VeskRet getSystemConfig();

    public native VeskRet destructDLL();
}
