-- The events every install uploads, one row per event. ReplacingMergeTree keyed by
-- (install_id, seq) folds the duplicates an at-least-once upload leaves behind; readers query
-- with FINAL (or GROUP BY install_id, seq) so a duplicate not yet merged away counts once.
CREATE DATABASE IF NOT EXISTS mergeboard;
CREATE TABLE IF NOT EXISTS mergeboard.events (
    install_id String,
    seq UInt64,
    session_id String,
    ts_ms UInt64,
    -- (18.16 reads toDate of a plain number as a day count: go through DateTime in UTC.)
    day Date DEFAULT toDate(toDateTime(intDiv(ts_ms, 1000), 'UTC')),
    app_version String,
    platform String,
    experiments String,
    sdk String,
    name String,
    params String
) ENGINE = ReplacingMergeTree PARTITION BY day ORDER BY (install_id, seq);
