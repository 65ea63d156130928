# Two-command wrapper: `make run` builds and starts the game, `make test` builds and runs every test.
.PHONY: run test lint deps build-release build-dev bench fuzz install clean web web-test

run: build-release
	./build/release/maskfall $(ARGS)

test: build-dev
	ctest --preset dev

deps:
	@./tools/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release

build-dev: deps
	cmake --preset dev
	cmake --build --preset dev

# The declared style: layering, clang-format, clang-tidy on the files changed since BASE.
lint: build-dev
	./tools/lint/lint.sh $(BASE)

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	./build/bench/bench/maskfall_bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz

install: build-release
	cmake --install build/release --prefix $(or $(PREFIX),$(HOME)/.local)

# The browser version in build/web (see the README for serving it).
web:
	@./tools/web/build-web.sh

web-test: web
	@./tools/web/test-web.sh

clean:
	rm -rf build
