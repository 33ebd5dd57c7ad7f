package stickbrawl.test;

/**
 * An activity for a whole run: once the game has taken it, it sends one message to an object that
 * does not exist and accepts the terms, from a thread of its own, as a button on the phone's side
 * would.
 */
public class AcceptsTerms extends RecordingActivity {
    public AcceptsTerms() {
        Thread s = new Thread(() -> {
            // The callbacks are bound once the constructor has returned.
            for (int tries = 0; ; ++tries) {
                try {
                    sendMessage("Nobody", "Hello", "{}");
                    break;
                } catch (UnsatisfiedLinkError notYet) {
                    if (tries > 1000) throw notYet;
                    try { Thread.sleep(10); } catch (InterruptedException e) { return; }
                }
            }
            sendMessage("Terms", "TongYi", "");
        }, "accepts-terms");
        s.setDaemon(true);
        s.start();
    }
}
