package stickbrawl.test;

/** An activity that cannot be made. */
public class FailingStart {
    static native void sendMessage(String object, String method, String message);

    public FailingStart() {
        throw new IllegalStateException("no ad networks here");
    }
}
