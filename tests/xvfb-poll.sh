# Shared by the display tests. poll SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds or SECONDS have passed (status 1). Limits are set by wall time, not by a count of tries, and are
# generous: a sanitizer build on a busy two-core machine can take half a minute or more to open its window.
# XVFB_WAIT_SCALE multiplies every limit (default 1).
poll() {
    local limit=$(( $1 * ${XVFB_WAIT_SCALE:-1} ))
    local end=$(( $(date +%s) + limit ))
    shift
    while :; do
        "$@" && return 0
        [ "$(date +%s)" -ge "$end" ] && return 1
        sleep 0.1
    done
}
