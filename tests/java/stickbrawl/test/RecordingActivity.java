package stickbrawl.test;

import java.util.ArrayList;
import java.util.List;

/**
 * Plays the phone's activity for the bridge tests: every method the game calls is recorded with its
 * arguments, and callbacks go back through the native method the game registers, from threads of
 * this side's own.
 */
public class RecordingActivity {
    static native void sendMessage(String object, String method, String message);

    private final List<String> calls = new ArrayList<>();
    private final List<Thread> senders = new ArrayList<>();

    private synchronized void record(String method, Object... args) {
        StringBuilder b = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) b.append(", ");
            b.append(args[i]);
        }
        calls.add(b.append(')').toString());
    }

    /** The calls since the last take, one a line, oldest first. */
    public synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    // The ad SDK: units made at start-up.
    public void initBanner(String adId, String openId, int param, int limit) { record("initBanner", adId, openId, param, limit); }
    public void initInterstitialAd(String adId, String openId, int param, int limit) { record("initInterstitialAd", adId, openId, param, limit); }
    public void initNativeBanner(String adId, String openId, int param, int limit) { record("initNativeBanner", adId, openId, param, limit); }
    public void initNativeInterstitialAd(String adId, String openId, int param, int limit) { record("initNativeInterstitialAd", adId, openId, param, limit); }
    public void initRewardVideo(String adId, String openId, int param, int limit) { record("initRewardVideo", adId, openId, param, limit); }
    public void initNativePatch(String adId, String openId, int param, int limit) { record("initNativePatch", adId, openId, param, limit); }
    public void initSpecAd(String adId, String openId, int param, int limit) { record("initSpecAd", adId, openId, param, limit); }
    public void initFullVideo(String adId, String openId, int param, int limit) { record("initFullVideo", adId, openId, param, limit); }

    // The ad SDK: showing and closing by slot.
    public void showBanner(int param) { record("showBanner", param); }
    public void closeBanner(int param) { record("closeBanner", param); }
    public void showNativeBanner(int param) { record("showNativeBanner", param); }
    public void closeNativeBanner(int param) { record("closeNativeBanner", param); }
    public void showInterstitialAd(int param) { record("showInterstitialAd", param); }
    public void showNativeInterstitialAd(int param) { record("showNativeInterstitialAd", param); }
    public void closeNativeInterstitialAd(int param) { record("closeNativeInterstitialAd", param); }
    public void showNativePatch(int param) { record("showNativePatch", param); }
    public void closeNativePatch(int param) { record("closeNativePatch", param); }
    public void showSpecAd(int param) { record("showSpecAd", param); }
    public void showFullVideo(int param) { record("showFullVideo", param); }
    public void showRewardVideo(int param) { record("showRewardVideo", param); }
    public void jump(int page) { record("jump", page); }
    public void onQuitGame() { record("onQuitGame"); }

    // The channel SDK.
    public void showToast(String msg) { record("showToast", msg); }
    public void login() { record("login"); }
    public void verified() { record("verified"); }

    /** A method that fails on the Java side. */
    public void explode() { throw new IllegalStateException("the activity refuses"); }

    /** Starts `threads` threads that each send `each` messages "thread:sequence" to `object`. */
    public synchronized void startSenders(String object, String method, int threads, int each) {
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            Thread s = new Thread(() -> {
                for (int i = 0; i < each; ++i) sendMessage(object, method, thread + ":" + i);
            }, "sender-" + t);
            senders.add(s);
        }
        for (Thread s : senders) s.start();
    }

    public synchronized void joinSenders() throws InterruptedException {
        for (Thread s : senders) s.join();
        senders.clear();
    }

    /** Sends one message now, from a thread of its own, and waits for it to be handed over. */
    public static void sendFromThread(String object, String method, String message) throws InterruptedException {
        Thread s = new Thread(() -> sendMessage(object, method, message), "sender-once");
        s.start();
        s.join();
    }
}
