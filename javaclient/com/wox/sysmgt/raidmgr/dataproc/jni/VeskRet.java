package com.wox.sysmgt.raidmgr.dataproc.jni;

/** The result object the entry points return. */
public class VeskRet {
    public VeskRet() {}
}
