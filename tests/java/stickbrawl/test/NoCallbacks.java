package stickbrawl.test;

/** An activity whose class declares no native method for callbacks: the bridge refuses it. */
public class NoCallbacks {
    public void showBanner(int param) {}
}
