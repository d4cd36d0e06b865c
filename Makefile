# The two commands a new machine needs: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: analytics-db analytics-db-stop play test deps release debug asan-test bench fuzz format-check clean web web-deps web-serve web-test

deps:
	@bash scripts/install-deps.sh

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

debug: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

# A local ClickHouse for the game's events (analytics/), on the loopback; prints the
# analytics_url for settings.json.
ANALYTICS_DIR ?= build/analytics-db
# Empty: the port the folder was first started with (8123 for a new one).
ANALYTICS_PORT ?=
analytics-db: deps
	@bash analytics/clickhouse.sh start $(ANALYTICS_DIR) $(ANALYTICS_PORT)

analytics-db-stop:
	@bash analytics/clickhouse.sh stop $(ANALYTICS_DIR)

# Builds the game alone (no tests, no benchmarks) and opens its window; with no display at all
# it runs the headless demo script instead.
play: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target mergeboard
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		./build/release/mergeboard; \
	else \
		echo "mergeboard: no display here; running the headless demo script instead"; \
		./build/release/mergeboard --headless --script examples/demo.txt; \
	fi

test: debug
	ctest --preset debug
	$(MAKE) --no-print-directory web-test

asan-test: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# The libFuzzer targets of tests/fuzz (clang 14), each for FUZZ_SECONDS from the seeds in
# tests/fuzz/corpus; a crash fails the target and is kept in build/fuzz/crashes.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

bench: release
	@for b in build/release/bench_*; do [ -x "$$b" ] && "$$b"; done

# The game as a web page in build/web/ (emscripten, release flags).
web: web-deps
	@bash scripts/build-web.sh $(JOBS)

# Serves build/web/; WEB_HOST=0.0.0.0 (or the machine's address) lets a phone on the same
# network open it.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
web-serve: web
	node web/serve.mjs --host $(WEB_HOST) --port $(WEB_PORT) --root build/web

# Browser tests of build/web/ in Chromium (web/tests/), against the native binary's output.
web-test: web debug
	cd web/tests && npm ci --no-audit --no-fund --silent && MERGEBOARD_BIN=$(CURDIR)/build/debug/mergeboard npm test

web-deps:
	@bash scripts/install-deps.sh --web

# Every tracked C++ file against .clang-format.
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf build
