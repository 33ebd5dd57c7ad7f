#pragma once
// The phone's side played by Java classes on a desktop: an embedded Java VM, found at run time, whose
// object of a given class stands in for the activity. The program needs no Java to start; only a
// run that asks for a Java side looks for one.
#include <memory>
#include <string>

#include "engine/app/platform_side.h"

namespace engine {

// False when this build was made without the Java headers: no Java side can be started.
bool JavaBridgeBuilt();

// Where libjvm is looked for: under $JAVA_HOME when it is set (there only), else the usual Debian
// places (/usr/lib/jvm/default-java, then every /usr/lib/jvm/*, in name order). Empty when none is.
std::string FindLibJvm(std::string* searched = nullptr);

// Makes an object of `className` (dots or slashes) with its no-argument constructor and uses it as
// the activity: outgoing calls become its methods, and its class's
//   static native void sendMessage(String object, String method, String message)
// posts into `queue`. The Java VM starts once a process, with `classPath` (entries joined by ':');
// a later call must name the same class path. Null with one line in *error when no VM can be
// loaded, the class is not found, or it cannot be made. With STICKBRAWL_JNI_CHECK=1 in the environment the VM checks
// every JNI call made into it (-Xcheck:jni), as the tests run it.
std::unique_ptr<PlatformSide> StartJavaSide(const std::string& className, const std::string& classPath,
                                            MessageQueue& queue, std::string* error);

}  // namespace engine
