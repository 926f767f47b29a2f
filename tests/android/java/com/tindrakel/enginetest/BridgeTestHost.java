package com.tindrakel.enginetest;

// Static methods for the native Java-bridge tests to find and call.
public class BridgeTestHost {
    private static int voidCalls = 0;

    public static int answer() {
        return 42;
    }

    public static void touch() {
        voidCalls++;
    }

    public static int voidCalls() {
        return voidCalls;
    }

    public static void fail() {
        throw new IllegalStateException("thrown on purpose by the bridge test");
    }

    public static int failWithInt() {
        throw new IllegalStateException("thrown on purpose by the bridge test");
    }

    public int notStatic() {
        return 1;
    }
}
