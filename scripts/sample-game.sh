#!/bin/sh
# The demo's game: the launcher's Start runs it with the launch token in its environment. A real
# game would check the token; this one shows what it received.
echo "Zentora sample game: started with launch token ${__voskUpdater__:-(none)}"
