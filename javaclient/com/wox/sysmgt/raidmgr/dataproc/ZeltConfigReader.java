package com.wox.sysmgt.raidmgr.dataproc;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Reads the tiering configuration through the Java entry points, as a
 * management application does, from a simulated driver.
 *
 * Usage: ZeltConfigReader driverDir seedFile [goldenXml]
 * Without goldenXml it prints the XML; with it, it checks that a read without
 * a library object gives "", that two reads after constructDLL both give the
 * golden XML, that a second constructDLL (which replaces the library object)
 * still reads it, and that destructDLL leaves reads empty again.
 */
public final class ZeltConfigReader {
    private ZeltConfigReader() {}

    public static void main(String[] args) throws Exception {
        if (args.length < 2) {
            System.err.println("usage: ZeltConfigReader driverDir seedFile [goldenXml]");
            System.exit(2);
        }
        System.loadLibrary("DRAVEL");
        System.loadLibrary("jovsimroot");
        if (!JovSimRoot.useDriver(args[0], args[1])) {
            System.err.println("cannot seed the simulated driver");
            System.exit(2);
        }
        VeskDataProc proc = new VeskDataProc();
        if (args.length < 3) {
            proc.constructDLL();
            proc.getSystemConfig();
            proc.destructDLL();
            System.out.println(proc.xmlConfigBuffer);
            return;
        }
        String golden = new String(Files.readAllBytes(Path.of(args[2])), StandardCharsets.UTF_8);
        int failures = 0;
        proc.xmlConfigBuffer = null;
        failures += check("read without construct", proc.getSystemConfig() != null, proc.xmlConfigBuffer, "");
        proc.constructDLL();
        for (int read = 1; read <= 2; ++read) {
            proc.xmlConfigBuffer = null;
            failures += check("read " + read, proc.getSystemConfig() != null, proc.xmlConfigBuffer, golden);
        }
        failures += check("second construct", proc.constructDLL() != null, "", "");
        proc.xmlConfigBuffer = null;
        failures += check("read after the second construct", proc.getSystemConfig() != null, proc.xmlConfigBuffer,
                golden);
        proc.destructDLL();
        proc.xmlConfigBuffer = null;
        failures += check("read after destruct", proc.getSystemConfig() != null, proc.xmlConfigBuffer, "");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static int check(String what, boolean gotResult, String field, String expected) {
        if (gotResult && expected.equals(field)) {
            System.out.println("ok: " + what);
            return 0;
        }
        System.out.println("FAILED: " + what + (gotResult ? "" : " (no result object)"));
        System.out.println("expected:\n" + expected + "\nfield:\n" + field);
        return 1;
    }
}
