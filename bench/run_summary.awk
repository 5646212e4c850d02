# One watched run in figures, from the three files it left:
#
#   awk -v settle=5 -v seconds=20 -f run_summary.awk watch.txt frames.txt stats.txt
#
# watch.txt: frame_watch's events (what reached the screen, seen from outside);
# frames.txt: the engine's "N TIME" of every frame it showed (STATE3D_FRAME_LOG);
# stats.txt: the engine's statistics lines (STATE3D_STATS).
# All times are seconds of the boot-time clock. The pacing figures cover
# `seconds` s from `settle` s after the first frame. Prints one line of
# name=value fields; -1 marks a figure the run did not give.

function ms(x) { return sprintf("%.1f", x * 1000) }
function field(line, name,    n, i, kv) {
    n = split(line, kv, " ")
    for (i = 1; i <= n; i++) if (index(kv[i], name "=") == 1) return substr(kv[i], length(name) + 2)
    return ""
}
# Sorts a[1..n] (numbers), a simple insertion sort: a few hundred values.
function sort(a, n,    i, j, v) {
    for (i = 2; i <= n; i++) {
        v = a[i]
        for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]
        a[j + 1] = v
    }
}
function median(a, n) { if (n == 0) return -1; sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
function rel(t) { return t > 0 && started > 0 ? ms(t - started) : -1 }

FILENAME == ARGV[1] {
    if ($1 == "started") started = $2
    else if ($1 == "mapped" && $3 == "main" && !mapped) mapped = $2
    else if ($1 == "mapped" && $3 == "box" && !boxMapped) boxMapped = $2
    else if ($1 == "box_painted" && !boxPainted) boxPainted = $2
    else if ($1 == "key" && !boxClosed) key = $2
    else if ($1 == "box_closed" && !boxClosed) boxClosed = $2
    else if ($1 == "frame") { nw++; wt[nw] = $2; wn[nw] = $3; if (!first) first = $2 }
    next
}
FILENAME == ARGV[2] { ne++; et[ne] = $2; byNumber[$1] = $2; next }
FILENAME == ARGV[3] { ns++; sline[ns] = $0; st[ns] = field($0, "t") + 0; next }

END {
    boxWait = boxPainted && key ? key - boxPainted : 0
    w0 = first + settle; w1 = w0 + seconds
    # Pacing as the screen showed it.
    n = 0; longGaps = 0; largest = 0; prev = -1
    for (i = 1; i <= nw; i++) {
        if (wt[i] < w0 || wt[i] > w1) continue
        if (prev >= 0) { g = wt[i] - prev; n++; gaps[n] = g; if (g > largest) largest = g; if (g > 0.050) longGaps++ }
        else firstIn = wt[i]
        prev = wt[i]; lastIn = wt[i]
        # How much later the watcher saw the frame than the engine showed it.
        if (wn[i] != "" && (wn[i] in byNumber)) { na++; lag[na] = wt[i] - byNumber[wn[i]]; if (lag[na] > lagMax) lagMax = lag[na]; seen[wn[i]] = 1 }
    }
    fps = n > 0 ? n / (lastIn - firstIn) : -1
    medGap = median(gaps, n)
    # Pacing as the engine saw it, over the same span.
    m = 0; eLargest = 0; eLong = 0; prev = -1; missed = 0
    for (i = 1; i <= ne; i++) {
        if (et[i] < w0 || et[i] > w1) continue
        if (prev >= 0) { g = et[i] - prev; m++; if (g > eLargest) eLargest = g; if (g > 0.050) eLong++ }
        prev = et[i]
    }
    for (k in byNumber) if (byNumber[k] >= w0 + 0.1 && byNumber[k] <= w1 - 0.1 && !(k in seen) && na > 0) missed++
    # The engine's statistics lines at the span's two ends.
    a = 0; b = 0
    for (i = 1; i <= ns; i++) { if (!a && st[i] >= w0) a = i; if (st[i] <= w1 + 0.5) b = i }
    if (a && b > a) {
        span = st[b] - st[a]
        cpu = (field(sline[b], "cpu") - field(sline[a], "cpu")) / span
        dr = field(sline[b], "rendered") - field(sline[a], "rendered")
        dp = field(sline[b], "presented") - field(sline[a], "presented")
        renderMs = dr > 0 ? (field(sline[b], "render_s") - field(sline[a], "render_s")) * 1000 / dr : -1
        presentMs = dp > 0 ? (field(sline[b], "present_s") - field(sline[a], "present_s")) * 1000 / dp : -1
        dropped = field(sline[b], "dropped") - field(sline[a], "dropped")
        renderedFps = dr / span
    } else { cpu = -1; renderMs = -1; presentMs = -1; dropped = -1; renderedFps = -1 }
    last = ns > 0 ? sline[ns] : ""
    printf "first_ms=%s box_wait_ms=%s mapped_ms=%s box_mapped_ms=%s box_painted_ms=%s box_closed_ms=%s ", \
        first ? ms(first - started - boxWait) : -1, ms(boxWait), rel(mapped), rel(boxMapped), rel(boxPainted), rel(boxClosed)
    printf "load_ms=%s ", (field(last, "load_end") > 0 ? ms(field(last, "load_end") - field(last, "load_start")) : -1)
    # Start-up moments of the engine, after the process start, less the box's wait where it came before them.
    n = split("context hw_check load_start parsed shaders uploaded load_end warmed first_call first_render first_present", names, " ")
    for (i = 1; i <= n; i++) {
        t = field(last, names[i]) + 0
        if (t > 0 && boxWait > 0 && t >= key) t -= boxWait
        printf "%s_ms=%s ", names[i], rel(t)
    }
    printf "fps=%.1f rendered_fps=%.1f gap_max_ms=%s gaps_over_50=%d gap_median_ms=%s ", fps, renderedFps, ms(largest), longGaps, ms(medGap)
    printf "engine_gap_max_ms=%s engine_gaps_over_50=%d watch_lag_median_ms=%s watch_lag_max_ms=%s missed=%d ", \
        ms(eLargest), eLong, ms(median(lag, na)), ms(lagMax), missed
    printf "cpu_cores=%.2f render_ms=%.1f present_ms=%.1f dropped=%d\n", cpu, renderMs, presentMs, dropped
}
