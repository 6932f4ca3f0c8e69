// Starts the program's module for the first run as soon as the page has its script, so that
// it compiles while the page makes its terminal; page.js takes it, and starts each later one
// as the run before ends, while the user reads it.
function makeTwaddle() {
  return typeof WebAssembly === "object"
    ? createTwaddle({ print: () => {}, printErr: () => {} })
    : null;
}
window.twaddleNext = makeTwaddle();
